#pragma once
// What a frame hands the screen: textured quads in drawing order, with the
// clips they were drawn in, and the pixel rectangles they touch. Plain data:
// recorded by the renderer, compared by the frame composer, planned without GL.
#include <cstdint>
#include <vector>

#include "engine/base/Math.hpp"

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

// The upright box around a quad's corners.
Rect boxOf(const Quad& q);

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
bool contains(const PixelRect& outer, const PixelRect& inner);
// a without b, appended to out: up to four rectangles.
void subtract(const PixelRect& a, const PixelRect& b, std::vector<PixelRect>& out);
// The area of the quad with these corners (pixels, in the order of Quad's
// corners) inside clip: what rasterising it fills.
double areaInside(const Vec2 corners[4], const PixelRect& clip);

// A quad handed to the screen during a frame.
struct DrawItem {
    const Texture* texture = nullptr;  // null: flat colour; valid while the frame is drawn
    uint64_t serial = 0;               // the texture's serial, 0 for flat colour
    uint32_t version = 0;              // the texture's version when it was drawn
    BlendFunc blend;
    int clip = -1;  // index into FrameRecord::clips, -1 for none
    Quad quad;
};

// How the world maps onto a framebuffer: worldWidth x worldHeight stretched
// onto pixelWidth x pixelHeight pixels from originX, originY (a letterboxed
// screen starts inside its framebuffer).
struct PixelMapping {
    int originX = 0;
    int originY = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    float worldWidth = 1.f;
    float worldHeight = 1.f;
};
// The framebuffer pixels a world rectangle covers on the mapping, its
// corners rounded to the nearest pixel (as scissors are).
PixelRect pixelRectOf(const PixelMapping& mapping, const Rect& world);

// What the screen shows where the scene draws nothing: beside a letterboxed
// frame, and where a scene leaves part of the frame open. A soft picture
// (premultiplied colour `colour` times its texels), placed on `box` and
// mirrored outwards from there, or flat `colour` where there is no texture.
struct Backdrop {
    bool on = false;
    const Texture* texture = nullptr;  // valid while the frame is drawn
    uint64_t serial = 0;
    PixelRect box;
    Color4B colour;
    bool operator==(const Backdrop& o) const {
        return on == o.on && serial == o.serial && box == o.box && colour.r == o.colour.r &&
               colour.g == o.colour.g && colour.b == o.colour.b && colour.a == o.colour.a;
    }
    bool operator!=(const Backdrop& o) const { return !(*this == o); }
};

// Everything drawn onto the screen in one frame, in drawing order. Pixel
// rectangles are framebuffer pixels; the frame covers area() of them, the
// framebuffer `screen` (empty: the frame's area; more: bands beside it).
struct FrameRecord : PixelMapping {
    Color4F clearColor;
    PixelRect screen;
    Backdrop backdrop;
    std::vector<DrawItem> items;
    std::vector<PixelRect> clips;
    PixelRect area() const { return PixelRect{originX, originY, pixelWidth, pixelHeight}; }
    PixelRect screenArea() const { return screen.empty() ? area() : screen; }
    // The pixels a quad may touch: its box, one pixel wider, inside its clip and the frame.
    PixelRect itemBounds(const DrawItem& item) const;
};

// What drawing asked of the rasteriser since the count was reset: draw
// calls, and pixels filled by quads (inside their scissor and viewport) and
// by clears, into the window's framebuffer and into any other target.
struct FillCount {
    uint32_t draws = 0;
    double screenPixels = 0;
    double screenCleared = 0;
    double targetPixels = 0;
    double targetCleared = 0;
    // Pixels copied from a framebuffer into a texture.
    double copied = 0;
    double screen() const { return screenPixels + screenCleared; }
};

// What a group (see Renderer::beginGroup) recorded: its quads in runs, in
// the group's own coordinates. A run is cut where a group inside it handed
// over quads already placed, which are drawn as they are.
struct GroupRun {
    std::vector<DrawItem> items;
    bool placed = false;
};
struct GroupRecord {
    std::vector<GroupRun> runs;
    // Only premultiplied "over" quads, without clips or clears: what it drew
    // can be drawn into a picture first and that picture over the rest.
    bool cacheable = true;
};

}  // namespace eng
