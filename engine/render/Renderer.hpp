#pragma once
// The GLES2 batcher. Nodes hand it textured quads in world coordinates
// (design units, y up). Quads drawn onto the screen are recorded for the
// frame and drawn when it ends, so that the whole frame is known: a picture
// hidden behind opaque ones is skipped or cut, opaque parts of pictures are
// drawn without blending and their fully transparent margins not at all.
// Consecutive quads with the same texture and state go into one draw call.
// Quads drawn into a render target are drawn as they come.
//
// The one entry the engine draws through. Its parts: the frame record
// (FrameRecord.hpp), the plan of how a record is drawn, plain geometry
// without GL (FramePlan.hpp), its drawing (FrameDrawing.cpp) over the GL
// state and programs (GlState.hpp), and PNG out (Image.hpp).
#include <cstdint>
#include <vector>

#include "engine/base/Math.hpp"
#include "engine/render/FramePlan.hpp"
#include "engine/render/FrameRecord.hpp"
#include "engine/render/Image.hpp"

namespace eng {

class Texture;

class Renderer {
public:
    static Renderer& instance();

    // Creates GL objects; needs a current GL context. Safe to call again.
    // Only what a first frame of pictures needs: finishSetUp makes the rest
    // (else it is made when first used).
    bool initGL();
    void finishSetUp();

    // Starts a frame for the framebuffer of fbWidth x fbHeight pixels: the
    // world rectangle 0..designWidth x 0..designHeight is stretched onto it.
    // endFrame draws it completely into the default framebuffer.
    void beginFrame(int fbWidth, int fbHeight, float designWidth, float designHeight,
                    const Color4F& clearColor);
    // The same onto the part x, y, width, height of the framebuffer (pixels,
    // origin bottom left); the whole framebuffer is cleared, bands included.
    // A frame given its framebuffer `screen` is the game's screen: where the
    // scene leaves it open, bands included, its backdrop shows (Backdrop.hpp).
    void beginFrame(int x, int y, int width, int height, float designWidth, float designHeight,
                    const Color4F& clearColor, const PixelRect& screen = PixelRect());
    void endFrame();
    // The same frame, recorded only: endRecording hands it over undrawn
    // (valid until the next frame starts), its backdrop chosen.
    void beginRecording(int x, int y, int width, int height, float designWidth, float designHeight,
                        const Color4F& clearColor, const PixelRect& screen = PixelRect());
    const FrameRecord& endRecording();
    // Draws a recorded frame into the framebuffer it was recorded for; with
    // areas, only inside them (each cleared first), else everything (the
    // whole framebuffer cleared, bands beside the frame included).
    void drawRecord(const FrameRecord& record, uint32_t framebufferId, const std::vector<PixelRect>& areas);
    // Copies a texture of the framebuffer's size texel for texel, alpha included.
    void copyTexture(const Texture& texture, uint32_t framebufferId, int width, int height);
    // Copies pixels of a framebuffer into the same place of a texture.
    void copyToTexture(uint32_t framebufferId, const Texture& texture, const PixelRect& area);

    // A null texture draws the quad in flat colour.
    void drawQuad(const Texture* texture, const Quad& quad, const BlendFunc& blend);

    // Groups: while a frame for the screen is recorded, the quads drawn
    // between beginGroup and endGroup are kept apart, in whatever coordinates
    // they come (a layer drawn from a picture of itself records its content
    // in that picture's pixels). False, and nothing begun, when no frame is
    // being recorded or drawing goes into a render target.
    bool beginGroup();
    GroupRecord endGroup();
    bool inGroup() const;
    // Quads a group inside the current one hands over, placed in the current
    // group's coordinates; they cut its run.
    void placeInGroup(const std::vector<DrawItem>& items);
    // How a record is drawn (see FramePlan.hpp).
    FramePlan planRecord(const FrameRecord& record);
    void drawRecord(const FrameRecord& record, uint32_t framebufferId, const std::vector<PixelRect>& areas,
                    const FramePlan& plan);
    void flush();
    uint32_t drawCallsThisFrame() const;
    // What the rasteriser was asked to fill since the current frame began
    // recording (its layers' pictures brought up to date included), when
    // counting is on; counting costs a little per quad.
    void countFill(bool on);
    const FillCount& fillThisFrame() const;

    // Clipping to a world rectangle; nested rectangles intersect.
    void pushScissor(const Rect& worldRect);
    void popScissor();

    // Render targets (used by RenderTexture): while pushed, the world maps
    // 1:1 onto the target's pixels (0..w x 0..h). popTarget returns the
    // pixels drawn or cleared while it was pushed.
    void pushTarget(uint32_t framebufferId, int width, int height);
    Rect popTarget();
    void clearCurrentTarget(const Color4F& color);

    // Reads the framebuffer currently bound (straight alpha, top row first).
    Image readPixels(int width, int height);

    // A framebuffer drawing into texture, 0 when GL refuses (status says why).
    uint32_t createFramebuffer(const Texture& texture, uint32_t& status);
    void deleteFramebuffer(uint32_t framebufferId);

    // For Texture and RenderTexture: binds through the state cache, and
    // drops a dying texture or framebuffer from the pending batch and cache.
    void bindTexture(uint32_t glId);
    void forgetTexture(uint32_t glId);
    void forgetFramebuffer(uint32_t framebufferId);
};

}  // namespace eng
