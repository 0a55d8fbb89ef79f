/*
 * Keeps a group's quads as a picture in a framebuffer texture and repaints it only where they
 * changed. update() measures the inked bounds, widens them to whole pixels plus a margin, has
 * resize() provide a texture of that size, shifts a copy of the items into picture coordinates and
 * compares them with the keys of the last drawing to find the damage. quad() gives the picture
 * back as one item at the place update() recorded. m_valid ties these together: while it is true,
 * m_keys describes what the texture holds.
 */
#include "engine/render/LayerCache.hpp"

#include <cmath>

#include "engine/base/Log.hpp"
#include "engine/render/Renderer.hpp"

namespace eng {
namespace {

// Filtering of the shown picture reaches a texel past what was drawn, and
// item bounds a pixel more: the margin stays transparent.
constexpr int kMargin = 2;
// A picture bigger than this is not worth its memory.
constexpr int kLargestSide = 4096;
// The side limit alone would let 4096 x 4096 through; this one stops at half of that, 8388608
// pixels.
constexpr long kMostPixels = 4096L * 2048L;

// The part of a quad that can have ink: its box, or where its picture's
// parts land (its transparent margins left out).
Rect inkedBox(const DrawItem& item) {
    const Rect box = boxOf(item.quad);
    const Texture* t = item.texture;
    if (!t || !t->coverage().known) return box;
    const QuadVertex* v = item.quad.v;
    // With no change in u or in v across the quad, the mappings below would divide by zero, so
    // such a quad counts as inked all over.
    if (v[1].u == v[0].u || v[2].v == v[0].v) return box;
    // Maps a texture coordinate to a position along the quad: with u running 0 to 1 while x runs
    // 10 to 110, u = 0.25 lands at 35.
    auto px = [&](float u) { return v[0].x + (u - v[0].u) / (v[1].u - v[0].u) * (v[1].x - v[0].x); };
    auto py = [&](float vv) { return v[0].y + (vv - v[0].v) / (v[2].v - v[0].v) * (v[2].y - v[0].y); };
    Rect inked;
    for (const TextureCoverage::Part& part : t->coverage().parts) {
        const float xa = px(static_cast<float>(part.x) / t->width()), xb = px(static_cast<float>(part.x + part.w) / t->width());
        const float ya = py(static_cast<float>(part.y) / t->height()), yb = py(static_cast<float>(part.y + part.h) / t->height());
        // A mirrored quad puts a part's left edge to the right of its right edge; min and fabs
        // keep the box the right way round.
        inked = inked.unionWith(Rect(std::min(xa, xb), std::min(ya, yb), std::fabs(xb - xa), std::fabs(yb - ya)));
    }
    return inked;
}

}  // namespace

LayerCache::~LayerCache() { Renderer::instance().deleteFramebuffer(m_framebuffer); }

// A matching size keeps the texture, its contents and m_valid. Otherwise the old picture is
// dropped before the new one is made, so a failure leaves no picture at all.
bool LayerCache::resize(int width, int height) {
    if (m_texture && m_texture->width() == width && m_texture->height() == height) return true;
    Renderer::instance().deleteFramebuffer(m_framebuffer);
    m_framebuffer = 0;
    m_texture.reset();
    m_valid = false;
    RefPtr<Texture> texture(Texture::createFromPixels(width, height, nullptr));
    if (!texture) return false;
    uint32_t status = 0;
    const uint32_t fbo = Renderer::instance().createFramebuffer(*texture, status);
    if (!fbo) {
        log("cannot keep a %dx%d picture of a layer: framebuffer status 0x%04x", width, height, status);
        return false;
    }
    // Stored together only now: a refused framebuffer leaves both unset, and the next call tries
    // again instead of passing the size test above.
    m_texture = texture;
    m_framebuffer = fbo;
    return true;
}

bool LayerCache::update(const std::vector<DrawItem>& items) {
    if (items.empty()) return false;
    Rect ink;
    for (const DrawItem& item : items) ink = ink.unionWith(inkedBox(item));
    // Nothing to show: an empty picture.
    if (ink.isEmpty()) ink = Rect(0, 0, 1, 1);
    const float x0 = ink.getMinX(), x1 = ink.getMaxX(), y0 = ink.getMinY(), y1 = ink.getMaxY();
    const float limit = 1e6f;
    // Written as a negated "inside" test so that NaN is refused too, as each comparison with it is
    // false. The limit also keeps the casts to int below in range.
    if (!(x0 > -limit && x1 < limit && y0 > -limit && y1 < limit)) return false;
    // Bounds of 10.3 to 20.6 give x = 10 - 2 = 8 and w = 21 - 10 + 4 = 15, so the picture spans 8
    // to 23.
    const PixelRect area{static_cast<int>(std::floor(x0)) - kMargin, static_cast<int>(std::floor(y0)) - kMargin,
                         static_cast<int>(std::ceil(x1) - std::floor(x0)) + 2 * kMargin,
                         static_cast<int>(std::ceil(y1) - std::floor(y0)) + 2 * kMargin};
    if (area.w > kLargestSide || area.h > kLargestSide || area.area() > kMostPixels) return false;
    if (!resize(area.w, area.h)) return false;
    // Moved within its grid: every item sits elsewhere in the picture.
    if (area.x != m_area.x || area.y != m_area.y) m_valid = false;
    m_area = area;

    // The picture is recorded like a small transparent screen with one world unit to a pixel. The
    // items are copied, so shifting them leaves the caller's as they were.
    FrameRecord record;
    record.pixelWidth = area.w;
    record.pixelHeight = area.h;
    record.worldWidth = static_cast<float>(area.w);
    record.worldHeight = static_cast<float>(area.h);
    record.clearColor = Color4F(0, 0, 0, 0);
    record.items = items;
    const float dx = static_cast<float>(area.x), dy = static_cast<float>(area.y);
    for (DrawItem& item : record.items) {
        item.clip = -1;
        for (QuadVertex& v : item.quad.v) {
            v.x -= dx;
            v.y -= dy;
        }
    }
    std::vector<PixelRect> damage;
    if (m_valid) {
        damage = FrameComposer::damageBetween(m_keys, record);
        if (damage.empty()) return true;
    }
    Renderer& r = Renderer::instance();
    const FramePlan plan = r.planRecord(record);
    r.drawRecord(record, m_framebuffer, damage, plan);
    // The list can be empty here only when there was no valid picture, since a valid and unchanged
    // one has returned above; the whole area then counts as changed.
    if (damage.empty()) damage.push_back(record.area());
    for (const PixelRect& d : damage)
        m_texture->markChanged(Rect(static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.w),
                                    static_cast<float>(d.h)));
    m_texture->setCoverage(coverageOf(record, plan));
    // Taken from the shifted record, because the next update compares in picture coordinates as
    // well.
    m_keys = FrameComposer::keysOf(record);
    m_valid = true;
    return true;
}

// An update() refused for its items or their size leaves the earlier picture and area in place, so
// check its result before showing this quad.
DrawItem LayerCache::quad() const {
    DrawItem item;
    item.texture = m_texture.get();
    item.blend = BlendFunc::alphaPremultiplied();
    const float x0 = static_cast<float>(m_area.x), y0 = static_cast<float>(m_area.y);
    const float x1 = x0 + static_cast<float>(m_area.w), y1 = y0 + static_cast<float>(m_area.h);
    // Framebuffer rows run bottom-up, so the bottom edge samples v = 0.
    item.quad.v[0] = QuadVertex{x0, y0, 0.f, 0.f, 255, 255, 255, 255};
    item.quad.v[1] = QuadVertex{x1, y0, 1.f, 0.f, 255, 255, 255, 255};
    item.quad.v[2] = QuadVertex{x0, y1, 0.f, 1.f, 255, 255, 255, 255};
    item.quad.v[3] = QuadVertex{x1, y1, 1.f, 1.f, 255, 255, 255, 255};
    return item;
}

}  // namespace eng
