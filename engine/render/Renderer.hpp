#pragma once
// The GLES2 batcher. Nodes hand it textured quads in world coordinates
// (design units, y up); consecutive quads with the same texture and blend go
// into one draw call. A change of texture, blend, scissor or render target
// flushes.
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

class Renderer {
public:
    static Renderer& instance();

    // Creates GL objects; needs a current GL context. Safe to call again.
    bool initGL();

    // Starts drawing the frame: the framebuffer is fbWidth x fbHeight pixels,
    // the world rectangle 0..designWidth x 0..designHeight is stretched onto it.
    void beginFrame(int fbWidth, int fbHeight, float designWidth, float designHeight,
                    const Color4F& clearColor);
    // The same onto the part x, y, width, height of the framebuffer (pixels,
    // origin bottom left); the whole framebuffer is cleared, bands included.
    void beginFrame(int x, int y, int width, int height, float designWidth, float designHeight,
                    const Color4F& clearColor);
    void endFrame();

    // A null texture draws the quad in flat colour.
    void drawQuad(const Texture* texture, const Quad& quad, const BlendFunc& blend);
    void flush();
    uint32_t drawCallsThisFrame() const;

    // Clipping to a world rectangle; nested rectangles intersect.
    void pushScissor(const Rect& worldRect);
    void popScissor();

    // Render targets (used by RenderTexture): while pushed, the world maps
    // 1:1 onto the target's pixels (0..w x 0..h).
    void pushTarget(uint32_t framebufferId, int width, int height);
    void popTarget();
    void clearCurrentTarget(const Color4F& color);

    // Reads the framebuffer currently bound (straight alpha, top row first).
    Image readPixels(int width, int height);

    // For Texture and RenderTexture: binds through the state cache, and
    // drops a dying texture or framebuffer from the pending batch and cache.
    void bindTexture(uint32_t glId);
    void forgetTexture(uint32_t glId);
    void forgetFramebuffer(uint32_t framebufferId);
};

// Writes a PNG with alpha through a temporary file and a rename, so a reader
// never sees half a picture. Returns false (and logs why) on failure.
bool savePng(const std::string& path, const Image& image);

}  // namespace eng
