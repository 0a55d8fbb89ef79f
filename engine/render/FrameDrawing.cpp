#include "engine/render/FrameDrawing.hpp"

#include <algorithm>

#include "engine/render/Texture.hpp"

namespace eng::gl {
namespace {

// A filtered picture partly hidden is drawn through at most this many scissors.
constexpr size_t kMaxScissoredParts = 8;
// Working out whether covers hide a pass gives up past this many pieces.
constexpr size_t kMaxFragments = 64;

// Sets the scissor of the target on top (none: no scissor).
void setScissor(State& s, bool none, const PixelRect& r) {
    Target& t = s.targets.back();
    const bool same = none ? t.scissors.empty() : (!t.scissors.empty() && t.scissors.back() == r);
    if (same) return;
    // Quads already queued belong to the old scissor and must be drawn before it changes. The
    // early return above lets a batch grow while the rectangle stays the same.
    flushBatch(s);
    t.scissors.clear();
    if (!none) t.scissors.push_back(r);
}

// Each piece becomes a quad of its own size, so the scissor need not change between pieces.
// item.texture must be set; the plan marks pieces only for items that came with a picture.
void drawPieces(State& s, const FrameRecord& record, const DrawItem& item, const FramePlan::Item& p, int program,
                const std::vector<PixelRect>& pieces, bool opaque) {
    for (const PixelRect& r : pieces) {
        const Quad q = pieceQuad(record, item, p, r);
        queueVertices(s, item.texture->glId(), item.texture, true, opaque, program, item.blend, q.v);
    }
}

void drawPlannedItem(State& s, const FrameRecord& record, const FramePlan& plan, size_t i, const PixelRect& area) {
    const DrawItem& item = record.items[i];
    const FramePlan::Item& p = plan.items[i];
    if (intersect(p.bounds, area).empty() || item.serial == ~0ull) return;
    const int program = allWhite(item.quad) ? kPlain : kModulate;
    if (p.pieces) {
        std::vector<PixelRect> opaque, mixed;
        for (const FramePlan::Item::Part& part : p.parts) {
            const PixelRect r = intersect(part.rect, area);
            // Opaque and see-through parts are collected apart, so each kind is queued in one run.
            if (!r.empty()) (part.opaque ? opaque : mixed).push_back(r);
        }
        if (!cutHidden(plan, i, area, opaque)) opaque.clear();
        if (!cutHidden(plan, i, area, mixed)) mixed.clear();
        drawPieces(s, record, item, p, program, opaque, true);
        drawPieces(s, record, item, p, program, mixed, false);
        return;
    }
    const Texture* tex = item.texture;
    const PixelRect box = intersect(p.bounds, area);
    const PixelRect solid = intersect(p.solid, area);
    if (!solid.empty()) {
        // The same quad through scissors: its middle without blending, the rest blended.
        std::vector<PixelRect> middle{solid}, rest;
        // With a box of 200 x 200 at 0,0 and a solid part of 180 x 180 at 10,10, 32400 pixels go
        // without blending and rest gets the 7600 around them. The full quad is queued each time,
        // so every pixel keeps the texture coordinates it would have in a single draw.
        subtract(box, solid, rest);
        if (!cutHidden(plan, i, area, middle)) middle.clear();
        if (!cutHidden(plan, i, area, rest)) rest.clear();
        for (const PixelRect& r : middle) {
            setScissor(s, false, r);
            queueVertices(s, tex->glId(), tex, p.nearest, true, program, item.blend, item.quad.v);
        }
        for (const PixelRect& r : rest) {
            setScissor(s, false, r);
            queueVertices(s, tex->glId(), tex, p.nearest, false, program, item.blend, item.quad.v);
        }
        return;
    }
    std::vector<PixelRect> visible{box};
    // Boxes smaller than kMinCoverArea skip the search through the covers.
    if (visible.front().area() >= kMinCoverArea && !cutHidden(plan, i, area, visible)) return;
    if (hiddenByTurned(plan, record, i)) return;
    const bool opaqueTexture = !tex || (tex->coverage().known && tex->coverage().opaque);
    const GLuint glTex = tex ? tex->glId() : s.whiteTexture;
    const bool opaque = p.opaqueColour && opaqueTexture;
    // Partly hidden: the same quad through a few scissors around what hides it.
    if (visible.size() > 1 && visible.size() <= kMaxScissoredParts) {
        for (const PixelRect& r : visible) {
            setScissor(s, false, r);
            queueVertices(s, glTex, tex, p.nearest, opaque, program, item.blend, item.quad.v);
        }
        return;
    }
    // Reached with one visible part or with more than kMaxScissoredParts. Hidden pixels are drawn
    // too, which does no harm since the opaque items over them come later.
    queueVertices(s, glTex, tex, p.nearest, opaque, program, item.blend, item.quad.v);
}

// The backdrop inside `area` (framebuffer pixels), drawn on its own over the
// whole framebuffer, bands included, world = pixels.
void drawBackdrop(State& s, const FrameRecord& record, const PixelRect& area) {
    const Backdrop& b = record.backdrop;
    const PixelRect screen = record.screenArea();
    if (!b.on || intersect(area, screen).empty()) return;
    PixelMapping pixels;
    pixels.originX = screen.x;
    pixels.originY = screen.y;
    pixels.pixelWidth = screen.w;
    pixels.pixelHeight = screen.h;
    pixels.worldWidth = static_cast<float>(screen.w);
    pixels.worldHeight = static_cast<float>(screen.h);
    pushLevel(s, s.targets.back().framebuffer, pixels);
    s.targets.back().scissors = {intersect(area, screen)};
    applyTarget(s);
    // The picture on its box, mirrored beyond it (its v = 0 at the box's top).
    const PixelRect box = b.box.empty() ? record.area() : b.box;
    Quad q;
    const float xs[4] = {0, static_cast<float>(screen.w), 0, static_cast<float>(screen.w)};
    const float ys[4] = {0, 0, static_cast<float>(screen.h), static_cast<float>(screen.h)};
    for (int i = 0; i < 4; ++i) {
        const float x = static_cast<float>(screen.x) + xs[i], y = static_cast<float>(screen.y) + ys[i];
        q.v[i] = QuadVertex{xs[i], ys[i], (x - static_cast<float>(box.x)) / static_cast<float>(box.w),
                            (static_cast<float>(box.y + box.h) - y) / static_cast<float>(box.h), b.colour.r,
                            b.colour.g, b.colour.b, b.colour.a};
    }
    queueVertices(s, b.texture ? b.texture->glId() : s.whiteTexture, b.texture, false, true, kModulate,
                  BlendFunc{kGlOne, kGlZero}, q.v);
    flushBatch(s);
    s.targets.pop_back();
    applyTarget(s);
}

// What of the pass no opaque picture of the frame covers: a few
// rectangles, or the whole pass when they would be many.
std::vector<PixelRect> uncovered(const FramePlan& plan, const PixelRect& pass) {
    std::vector<PixelRect> left{pass}, next;
    for (const FramePlan::Cover& c : plan.covers) {
        next.clear();
        for (const PixelRect& r : left) subtract(r, c.rect, next);
        left.swap(next);
        if (left.empty()) break;
        if (left.size() > kMaxFragments) return {pass};
    }
    return left;
}

}  // namespace

void drawPlannedFrame(State& s, const FrameRecord& record, const FramePlan& plan,
                      const std::vector<PixelRect>& areas) {
    const PixelRect whole = record.area();
    std::vector<PixelRect> passes;
    for (const PixelRect& a : areas)
        if (!intersect(a, whole).empty()) passes.push_back(intersect(a, whole));
    const bool everything = areas.empty();
    if (everything) passes.push_back(whole);
    for (const PixelRect& pass : passes) {
        // Everything is cleared, bands beside the frame included; a part is
        // cleared only where no opaque picture covers it, and the backdrop
        // goes only there (and on the bands).
        const std::vector<PixelRect> open = uncovered(plan, pass);
        if (everything) {
            setScissor(s, true, pass);
            clearTarget(s, record.clearColor);
            std::vector<PixelRect> bands;
            subtract(record.screenArea(), whole, bands);
            for (const PixelRect& band : bands) drawBackdrop(s, record, band);
        } else {
            for (const PixelRect& r : open) {
                setScissor(s, false, r);
                clearTarget(s, record.clearColor);
            }
        }
        for (const PixelRect& r : open) drawBackdrop(s, record, r);
        setScissor(s, everything, pass);
        for (size_t i = 0; i < record.items.size(); ++i) {
            const DrawItem& item = record.items[i];
            const bool clipped = item.clip >= 0;
            const PixelRect area = clipped ? intersect(pass, record.clips[static_cast<size_t>(item.clip)]) : pass;
            if (area.empty()) continue;
            setScissor(s, everything && !clipped, area);
            drawPlannedItem(s, record, plan, i, area);
        }
        flushBatch(s);
    }
}

}  // namespace eng::gl
