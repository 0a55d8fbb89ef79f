/*
 * Works out which framebuffer pixels a frame's quads and clips touch, using whole-pixel rectangles
 * whose right and top edges (x + w, y + h) lie just outside them. World coordinates become pixels
 * in two ways: pixelRectOf rounds to the nearest pixel, while itemBounds rounds outwards. The
 * rectangle helpers cut, join and subtract such results, and areaInside measures how much of a
 * quad lies in a clip. No state is kept between calls.
 */
#include "engine/render/FrameRecord.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

// Rectangles that merely touch share no pixel: {0, 0, 4, 4} and {4, 0, 4, 4} give x0 = x1 = 4, and
// so the all-zero rectangle.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return PixelRect();
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

PixelRect bounds(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

// Goes by the edges alone: a default rectangle at 0, 0 is empty, yet does not count as inside an
// outer one that starts at 5, 5.
bool contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The pieces never overlap: the bands below and above take a's full width, the sides only the
// height of the cut. {0, 0, 10, 10} without {2, 3, 4, 4} gives {0, 0, 10, 3}, {0, 7, 10, 3}, {0,
// 3, 2, 4} and {6, 3, 4, 4}: 84 pixels, which is 100 - 16. Where b covers a, nothing is appended.
void subtract(const PixelRect& a, const PixelRect& b, std::vector<PixelRect>& out) {
    const PixelRect i = intersect(a, b);
    if (i.empty()) {
        out.push_back(a);
        return;
    }
    if (i.y > a.y) out.push_back(PixelRect{a.x, a.y, a.w, i.y - a.y});
    if (i.y + i.h < a.y + a.h) out.push_back(PixelRect{a.x, i.y + i.h, a.w, a.y + a.h - (i.y + i.h)});
    if (i.x > a.x) out.push_back(PixelRect{a.x, i.y, i.x - a.x, i.h});
    if (i.x + i.w < a.x + a.w) out.push_back(PixelRect{i.x + i.w, i.y, a.x + a.w - (i.x + i.w), i.h});
}

double areaInside(const Vec2 corners[4], const PixelRect& clip) {
    if (clip.empty()) return 0.0;
    // The quad as a polygon around its edge, cut by the clip's four sides.
    std::vector<Vec2> poly{corners[0], corners[1], corners[3], corners[2]}, next;
    const float x0 = static_cast<float>(clip.x), x1 = static_cast<float>(clip.x + clip.w);
    const float y0 = static_cast<float>(clip.y), y1 = static_cast<float>(clip.y + clip.h);
    // One pass keeps the part of the polygon on the inner side of one line. cross runs only for an
    // edge whose ends lie on different sides, so atX and atY do not divide by zero there.
    auto cut = [&](auto inside, auto cross) {
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const Vec2& a = poly[i];
            const Vec2& b = poly[(i + 1) % poly.size()];
            if (inside(a)) next.push_back(a);
            if (inside(a) != inside(b)) next.push_back(cross(a, b));
        }
        poly.swap(next);
    };
    auto atX = [](const Vec2& a, const Vec2& b, float x) { return Vec2(x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)); };
    auto atY = [](const Vec2& a, const Vec2& b, float y) { return Vec2(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y); };
    cut([&](const Vec2& p) { return p.x >= x0; }, [&](const Vec2& a, const Vec2& b) { return atX(a, b, x0); });
    cut([&](const Vec2& p) { return p.x <= x1; }, [&](const Vec2& a, const Vec2& b) { return atX(a, b, x1); });
    cut([&](const Vec2& p) { return p.y >= y0; }, [&](const Vec2& a, const Vec2& b) { return atY(a, b, y0); });
    cut([&](const Vec2& p) { return p.y <= y1; }, [&](const Vec2& a, const Vec2& b) { return atY(a, b, y1); });
    // The shoelace sum: twice the area, signed by the direction the corners run in. Dropping the
    // sign lets mirrored quads count alike, and a polygon cut away entirely gives 0.
    double twice = 0.0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2& a = poly[i];
        const Vec2& b = poly[(i + 1) % poly.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(twice) / 2.0;
}

// Rounds the edges, not the width, so rectangles sharing a world edge meet without gap or overlap.
// At 1.5 pixels per unit, 1..3 becomes pixels 2..5 and 3..5 becomes 5..8.
PixelRect pixelRectOf(const PixelMapping& m, const Rect& world) {
    const float sx = static_cast<float>(m.pixelWidth) / m.worldWidth;
    const float sy = static_cast<float>(m.pixelHeight) / m.worldHeight;
    const int x0 = m.originX + static_cast<int>(std::lround(world.getMinX() * sx));
    const int y0 = m.originY + static_cast<int>(std::lround(world.getMinY() * sy));
    const int x1 = m.originX + static_cast<int>(std::lround(world.getMaxX() * sx));
    const int y1 = m.originY + static_cast<int>(std::lround(world.getMaxY() * sy));
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Rect boxOf(const Quad& q) {
    float x0 = q.v[0].x, x1 = x0, y0 = q.v[0].y, y1 = y0;
    for (const QuadVertex& v : q.v) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

PixelRect FrameRecord::itemBounds(const DrawItem& item) const {
    const float sx = static_cast<float>(pixelWidth) / worldWidth;
    const float sy = static_cast<float>(pixelHeight) / worldHeight;
    const Rect box = boxOf(item.quad);
    float x0 = box.getMinX(), x1 = box.getMaxX(), y0 = box.getMinY(), y1 = box.getMaxY();
    // Far outside the frame (or not a number) the box is the frame itself.
    const float limit = 1e6f;
    // Written as a negated test because comparisons with NaN are false. It must come before the
    // casts below, as converting a float that does not fit an int is undefined.
    if (!(x0 > -limit && x1 < limit && y0 > -limit && y1 < limit)) {
        x0 = y0 = 0.f;
        x1 = worldWidth;
        y1 = worldHeight;
    }
    // With a scale of 2 and origin 0, 10.3..20.2 becomes 20.6..40.4, then 19..42 after rounding
    // outwards and adding the spare pixel.
    const int ix0 = originX + static_cast<int>(std::floor(x0 * sx)) - 1;
    const int ix1 = originX + static_cast<int>(std::ceil(x1 * sx)) + 1;
    const int iy0 = originY + static_cast<int>(std::floor(y0 * sy)) - 1;
    const int iy1 = originY + static_cast<int>(std::ceil(y1 * sy)) + 1;
    PixelRect r = intersect(PixelRect{ix0, iy0, ix1 - ix0, iy1 - iy0}, area());
    if (item.clip >= 0) r = intersect(r, clips[static_cast<size_t>(item.clip)]);
    return r;
}

}  // namespace eng
