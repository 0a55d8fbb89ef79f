/*
 * Keeps the picture on screen between frames and redraws only what changed. compose records the
 * frame, compares its quads with the keys kept from the last one, draws the damaged rectangles
 * over the old picture and copies them into the kept texture, if there is one. m_valid tells
 * whether the kept keys may be compared at all; m_shown tells whether the framebuffer still holds
 * the kept picture, which a partial redraw depends on. A swap may clear m_shown, and show then
 * restores the picture.
 */
#include "engine/render/FrameComposer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.hpp"
#include "engine/render/FramePlan.hpp"

namespace eng {
namespace {

// How far ahead the comparison looks for a quad that moved in the order.
constexpr size_t kLookAhead = 32;

bool sameGeometry(const FrameComposer::ItemKey& a, const FrameComposer::ItemKey& b) {
    return a.serial == b.serial && a.blend == b.blend && a.clip == b.clip &&
           std::memcmp(&a.quad, &b.quad, sizeof a.quad) == 0;
}

// Where the changed texels of a picture land on screen for the quad that shows it.
PixelRect changedPixels(const FrameRecord& record, const DrawItem& item, const Rect& texels,
                        const PixelRect& itemBounds) {
    const Texture* tex = item.texture;
    if (!tex || texels.size.width <= 0.f || texels.size.height <= 0.f) return PixelRect();
    const QuadVertex* v = item.quad.v;
    // Position = p0 + M (uv - uv0), from the corners bottom-left, bottom-right, top-left.
    const float du1 = v[1].u - v[0].u, dv1 = v[1].v - v[0].v;
    const float du2 = v[2].u - v[0].u, dv2 = v[2].v - v[0].v;
    // Zero when the corners' texture coordinates span no area, as when one texel is stretched over
    // the quad. The mapping cannot be inverted then, so the whole quad counts as changed.
    const float det = du1 * dv2 - du2 * dv1;
    if (std::fabs(det) < 1e-12f) return itemBounds;
    const float ix1 = v[1].x - v[0].x, iy1 = v[1].y - v[0].y;
    const float ix2 = v[2].x - v[0].x, iy2 = v[2].y - v[0].y;
    // Solves for a, the share along the bottom edge, and b, the share up the left edge. With uv
    // (0,1) bottom left, (1,1) bottom right and (0,0) top left, det is -1, and uv (0.5, 0.25)
    // gives a = 0.5 and b = 0.75: halfway across, three quarters up.
    auto toWorld = [&](float u, float vv) {
        const float a = ((u - v[0].u) * dv2 - (vv - v[0].v) * du2) / det;
        const float b = ((vv - v[0].v) * du1 - (u - v[0].u) * dv1) / det;
        return Vec2(v[0].x + a * ix1 + b * ix2, v[0].y + a * iy1 + b * iy2);
    };
    const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    const float u0 = texels.getMinX() / w, u1 = texels.getMaxX() / w;
    const float t0 = texels.getMinY() / h, t1 = texels.getMaxY() / h;
    const Vec2 corners[4] = {toWorld(u0, t0), toWorld(u1, t0), toWorld(u0, t1), toWorld(u1, t1)};
    // The copy keeps the item's other fields, its clip among them, so itemBounds treats the
    // smaller quad as it does the item.
    DrawItem box = item;
    const QuadVertex none{0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        box.quad.v[i] = none;
        box.quad.v[i].x = corners[i].x;
        box.quad.v[i].y = corners[i].y;
    }
    // One more pixel each side for filtering that reaches into the neighbours.
    PixelRect r = record.itemBounds(box);
    r = PixelRect{r.x - 1, r.y - 1, r.w + 2, r.h + 2};
    return intersect(r, itemBounds);
}

}  // namespace

std::vector<FrameComposer::ItemKey> FrameComposer::keysOf(const FrameRecord& record) {
    std::vector<ItemKey> keys(record.items.size());
    for (size_t i = 0; i < record.items.size(); ++i) {
        const DrawItem& item = record.items[i];
        ItemKey& k = keys[i];
        k.serial = item.serial;
        k.version = item.version;
        k.blend = item.blend;
        // The rectangle is stored rather than its index, which means nothing in the next frame's
        // record. An unclipped quad keeps the -1 values.
        if (item.clip >= 0) k.clip = record.clips[static_cast<size_t>(item.clip)];
        k.quad = item.quad;
        k.bounds = record.itemBounds(item);
    }
    return keys;
}

// Walks both lists in drawing order. From A B C to A X B C, A matches, the search finds B one
// place further on, X's bounds become damage, and B and C match again. A quad that moved in place
// matches nothing, so both its old and its new bounds are damaged.
std::vector<PixelRect> FrameComposer::damageBetween(const std::vector<ItemKey>& before, const FrameRecord& after) {
    const std::vector<ItemKey> now = keysOf(after);
    std::vector<PixelRect> rects;
    // Quads matched in order (the same picture, blend, clip and corners) draw
    // the same pixels unless their picture was drawn into meanwhile; every
    // pixel that no unmatched quad touches is drawn by the same quads in the
    // same order, so it stays as it was.
    size_t i = 0, j = 0;
    auto matched = [&](size_t a, size_t b) {
        if (before[a].version == now[b].version) return;
        const DrawItem& item = after.items[b];
        if (!item.texture) return;
        rects.push_back(changedPixels(after, item, item.texture->changedSince(before[a].version), now[b].bounds));
    };
    while (i < before.size() && j < now.size()) {
        if (sameGeometry(before[i], now[j])) {
            matched(i++, j++);
            continue;
        }
        size_t k = j + 1;
        while (k < now.size() && k < j + kLookAhead && !sameGeometry(before[i], now[k])) ++k;
        // The old quad comes later in the new frame, so the ones skipped before it are new.
        if (k < now.size() && k < j + kLookAhead) {
            for (; j < k; ++j) rects.push_back(now[j].bounds);
            continue;
        }
        k = i + 1;
        while (k < before.size() && k < i + kLookAhead && !sameGeometry(before[k], now[j])) ++k;
        // The new quad was further on in the old frame, so the ones skipped are gone; their old
        // bounds must be redrawn to show what lay beneath.
        if (k < before.size() && k < i + kLookAhead) {
            for (; i < k; ++i) rects.push_back(before[i].bounds);
            continue;
        }
        rects.push_back(before[i++].bounds);
        rects.push_back(now[j++].bounds);
    }
    for (; i < before.size(); ++i) rects.push_back(before[i].bounds);
    for (; j < now.size(); ++j) rects.push_back(now[j].bounds);
    return planDamage(std::move(rects), after.area());
}

// The two ways of keeping the picture do not feed each other, so a change drops the texture and
// makes the next compose draw everything.
void FrameComposer::setFramebufferKeepsPixels(bool keeps) {
    if (keeps == m_framebufferKeeps) return;
    m_framebufferKeeps = keeps;
    m_texture.reset();
    m_valid = false;
}

// A new size makes the old keys and picture useless. If the texture cannot be made, compose draws
// nothing, and the next call tries again even at the same size because m_texture is still null.
bool FrameComposer::prepare(int width, int height) {
    const bool sameSize = m_width == width && m_height == height;
    if (sameSize && (m_framebufferKeeps || m_texture)) return true;
    m_width = width;
    m_height = height;
    m_valid = false;
    m_shown = false;
    if (m_framebufferKeeps) return true;
    m_texture = Texture::createFromPixels(width, height, nullptr);
    if (!m_texture) {
        log("cannot keep the picture of the screen");
        return false;
    }
    return true;
}

bool FrameComposer::compose(const PixelRect& viewport, int framebufferWidth, int framebufferHeight,
                            float worldWidth, float worldHeight, const Color4F& clearColor,
                            const std::function<void(Renderer&)>& draw) {
    Renderer& r = Renderer::instance();
    // Cleared before the early returns, so that lastDamage is empty whenever compose gives false.
    m_damage.clear();
    r.beginRecording(viewport.x, viewport.y, viewport.w, viewport.h, worldWidth, worldHeight, clearColor,
                     PixelRect{0, 0, framebufferWidth, framebufferHeight});
    draw(r);
    const FrameRecord& record = r.endRecording();
    if (viewport.empty() || !prepare(framebufferWidth, framebufferHeight)) return false;
    // A new clear colour or backdrop shows everywhere the scene leaves open, bands included.
    const bool sameClear = std::memcmp(&clearColor, &m_clear, sizeof clearColor) == 0 &&
                           record.backdrop == m_backdrop;
    // Keys hold corners in world units: under another viewport equal quads land on other pixels,
    // and the comparison would miss that.
    if (viewport != m_viewport) m_valid = false;
    m_viewport = viewport;
    const PixelRect whole{0, 0, framebufferWidth, framebufferHeight};
    if (!m_valid || !sameClear) {
        m_damage = {whole};
    } else {
        m_damage = damageBetween(m_keys, record);
    }
    // Replaced only after the comparison has read the old keys, and even when nothing is damaged,
    // so that the next frame is compared with this one.
    m_keys = keysOf(record);
    m_clear = clearColor;
    m_backdrop = record.backdrop;
    m_valid = true;
    if (m_damage.empty()) return false;
    // drawPlannedFrame takes an empty list as everything, bands included, while a listed area is
    // cut down to the frame and would leave the bands undrawn.
    if (m_damage.size() == 1 && m_damage.front() == whole) {
        // Without bands beside the frame one pass draws it all, which needs
        // no clearing where opaque pictures cover it.
        r.drawRecord(record, 0, record.area() == whole ? m_damage : std::vector<PixelRect>{});
    } else {
        // Must come before the drawing: the copy overwrites the whole framebuffer, and the pixels
        // outside the damage have to be there already.
        show();
        r.drawRecord(record, 0, m_damage);
    }
    // Read back before the buffers are swapped, while the framebuffer is known to hold the new
    // picture.
    if (m_texture)
        for (const PixelRect& area : m_damage) r.copyToTexture(0, *m_texture, area);
    m_shown = true;
    return true;
}

void FrameComposer::show() {
    // Without a texture there is nothing to copy: either the framebuffer keeps its own pixels or
    // no picture has been made yet.
    if (m_shown || !m_texture) return;
    Renderer::instance().copyTexture(*m_texture, 0, m_width, m_height);
    m_shown = true;
}

// Adds up the rectangles' areas, so a pixel counts once for each rectangle that holds it; 0 when
// the last compose changed nothing.
long FrameComposer::lastDamagedPixels() const {
    long area = 0;
    for (const PixelRect& r : m_damage) area += r.area();
    return area;
}

}  // namespace eng
