#pragma once
// The GLES2 batcher. Nodes hand it textured quads in world coordinates
// (design units, y up). Quads drawn onto the screen are recorded for the
// frame and drawn when it ends, so that the whole frame is known: a picture
// hidden behind opaque ones is skipped or cut, opaque parts of pictures are
// drawn without blending and their fully transparent margins not at all.
// Consecutive quads with the same texture and state go into one draw call.
// Quads drawn into a render target are drawn as they come.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"

namespace eng {

class Texture;

struct QuadVertex {
    float x, y;        // world position
    float u, v;        // texture coordinate (v = 0 at the top row of the picture)
    uint8_t r, g, b, a;  // premultiplied colour
};

// Corners in the order: bottom-left, bottom-right, top-left, top-right.
struct Quad {
    QuadVertex v[4];
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // straight (not premultiplied) RGBA, rows top to bottom
};

// Whole pixels of a framebuffer, counted from its bottom-left corner.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    long area() const { return empty() ? 0 : static_cast<long>(w) * h; }
    bool operator==(const PixelRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
    bool operator!=(const PixelRect& o) const { return !(*this == o); }
};
PixelRect intersect(const PixelRect& a, const PixelRect& b);
// The smallest rectangle holding both (an empty one adds nothing).
PixelRect bounds(const PixelRect& a, const PixelRect& b);

// A quad handed to the screen during a frame.
struct DrawItem {
    const Texture* texture = nullptr;  // null: flat colour; valid while the frame is drawn
    uint64_t serial = 0;               // the texture's serial, 0 for flat colour
    uint32_t version = 0;              // the texture's version when it was drawn
    BlendFunc blend;
    int clip = -1;  // index into FrameRecord::clips, -1 for none
    Quad quad;
};

// Everything drawn onto the screen in one frame, in drawing order. Pixel
// rectangles are framebuffer pixels; the frame covers area() of them.
struct FrameRecord {
    int originX = 0;
    int originY = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    float worldWidth = 1.f;
    float worldHeight = 1.f;
    Color4F clearColor;
    std::vector<DrawItem> items;
    std::vector<PixelRect> clips;
    PixelRect area() const { return PixelRect{originX, originY, pixelWidth, pixelHeight}; }
    // The pixels a quad may touch: its box, one pixel wider, inside its clip and the frame.
    PixelRect itemBounds(const DrawItem& item) const;
};

class Renderer {
public:
    static Renderer& instance();

    // Creates GL objects; needs a current GL context. Safe to call again.
    bool initGL();

    // Starts a frame for the framebuffer of fbWidth x fbHeight pixels: the
    // world rectangle 0..designWidth x 0..designHeight is stretched onto it.
    // endFrame draws it completely into the default framebuffer.
    void beginFrame(int fbWidth, int fbHeight, float designWidth, float designHeight,
                    const Color4F& clearColor);
    // The same onto the part x, y, width, height of the framebuffer (pixels,
    // origin bottom left); the whole framebuffer is cleared, bands included.
    void beginFrame(int x, int y, int width, int height, float designWidth, float designHeight,
                    const Color4F& clearColor);
    void endFrame();
    // The same frame, recorded only: endRecording hands it over undrawn
    // (valid until the next frame starts).
    void beginRecording(int x, int y, int width, int height, float designWidth, float designHeight,
                        const Color4F& clearColor);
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
    void flush();
    uint32_t drawCallsThisFrame() const;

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

    // For Texture and RenderTexture: binds through the state cache, and
    // drops a dying texture or framebuffer from the pending batch and cache.
    void bindTexture(uint32_t glId);
    void forgetTexture(uint32_t glId);
    void forgetFramebuffer(uint32_t framebufferId);
};

// Writes a PNG with alpha through a temporary file of its own, flushed to
// disk and renamed over path, so a reader never sees half a picture, even
// with another program saving to the same path. Returns false (and logs why)
// on failure, when path is something other than a regular file (left as it
// is), and when path no longer holds this picture right after the rename.
bool savePng(const std::string& path, const Image& image);

}  // namespace eng
