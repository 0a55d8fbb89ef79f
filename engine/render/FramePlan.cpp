#include "engine/render/FramePlan.hpp"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

using Cover = FramePlan::Cover;
using TurnedCover = FramePlan::TurnedCover;
using ItemPlan = FramePlan::Item;

// A filtered picture is drawn in parts (its solid middle without blending)
// only when the middle is big enough to pay for the extra draws.
constexpr long kMinSolidArea = 64 * 64;
// A picture cut into more pieces than this is drawn as it is.
constexpr size_t kMaxFragments = 96;

bool nearInteger(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

bool sameColour(const QuadVertex& a, const QuadVertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool uniformColour(const Quad& q) {
    return sameColour(q.v[0], q.v[1]) && sameColour(q.v[0], q.v[2]) && sameColour(q.v[0], q.v[3]);
}

// With these blends a texel of all zeros leaves the target as it was, so
// the transparent parts of a picture need not be drawn.
bool zeroKeepsTarget(const BlendFunc& b) {
    const bool srcZeroGivesZero = b.src == kGlOne || b.src == kGlSrcAlpha || b.src == kGlZero;
    return srcZeroGivesZero && (b.dst == kGlOne || b.dst == kGlOneMinusSrcAlpha);
}

// Pixels whose centres lie strictly inside x0..x1 x y0..y1 (pixels).
PixelRect innerPixels(float x0, float x1, float y0, float y1) {
    const int ix0 = static_cast<int>(std::floor(x0 - 0.5f)) + 1, ix1 = static_cast<int>(std::ceil(x1 - 0.5f));
    const int iy0 = static_cast<int>(std::floor(y0 - 0.5f)) + 1, iy1 = static_cast<int>(std::ceil(y1 - 0.5f));
    return PixelRect{ix0, iy0, ix1 - ix0, iy1 - iy0};
}

// Where texture coordinates (u, v) of a quad land, in framebuffer pixels.
Vec2 pixelAt(const FrameRecord& t, const Quad& q, float u, float v) {
    const QuadVertex* c = q.v;
    const float du1 = c[1].u - c[0].u, dv1 = c[1].v - c[0].v;
    const float du2 = c[2].u - c[0].u, dv2 = c[2].v - c[0].v;
    const float det = du1 * dv2 - du2 * dv1;
    const float a = det != 0.f ? ((u - c[0].u) * dv2 - (v - c[0].v) * du2) / det : 0.f;
    const float b = det != 0.f ? ((v - c[0].v) * du1 - (u - c[0].u) * dv1) / det : 0.f;
    const float x = c[0].x + a * (c[1].x - c[0].x) + b * (c[2].x - c[0].x);
    const float y = c[0].y + a * (c[1].y - c[0].y) + b * (c[2].y - c[0].y);
    return Vec2(static_cast<float>(t.originX) + x * static_cast<float>(t.pixelWidth) / t.worldWidth,
                static_cast<float>(t.originY) + y * static_cast<float>(t.pixelHeight) / t.worldHeight);
}

// Whether the point lies inside the parallelogram, at least `margin` pixels from its edges.
bool insideTurned(const TurnedCover& c, const Vec2& p, float margin) {
    const Vec2* k = c.corners;
    const float turn = (k[1].x - k[0].x) * (k[2].y - k[1].y) - (k[1].y - k[0].y) * (k[2].x - k[1].x);
    const float sign = turn < 0.f ? -1.f : 1.f;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = k[i], b = k[(i + 1) % 4];
        const float len = a.distance(b);
        if (len <= 0.f) return false;
        const float side = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) * sign / len;
        if (side < margin) return false;
    }
    return true;
}

// A large upright rectangle of whole pixels inside a turned cover, centred
// on it, with the shape of its box.
PixelRect uprightInside(const TurnedCover& c) {
    float x0 = c.corners[0].x, x1 = x0, y0 = c.corners[0].y, y1 = y0;
    for (const Vec2& k : c.corners) {
        x0 = std::min(x0, k.x);
        x1 = std::max(x1, k.x);
        y0 = std::min(y0, k.y);
        y1 = std::max(y1, k.y);
    }
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    auto fits = [&](float k) {
        const Vec2 corners[4] = {{cx - k * hw, cy - k * hh}, {cx + k * hw, cy - k * hh}, {cx - k * hw, cy + k * hh},
                                 {cx + k * hw, cy + k * hh}};
        for (const Vec2& p : corners)
            if (!insideTurned(c, p, 1.f)) return false;
        return true;
    };
    float lo = 0.f, hi = 1.f;
    for (int i = 0; i < 12; ++i) {
        const float mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    if (lo <= 0.f) return PixelRect();
    return innerPixels(cx - lo * hw, cx + lo * hw, cy - lo * hh, cy + lo * hh);
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// The pixel rectangle a texel rectangle of a piecewise quad lands on.
PixelRect texelsToPixels(const ItemPlan& p, const Quad& q, const PlanPicture& tex, int x, int y, int w, int h) {
    const QuadVertex* v = q.v;
    auto px = [&](float u) { return lerp(p.px0, p.px1, (u - v[0].u) / (v[1].u - v[0].u)); };
    auto py = [&](float vv) { return lerp(p.py0, p.py2, (vv - v[0].v) / (v[2].v - v[0].v)); };
    const float xa = px(static_cast<float>(x) / tex.width);
    const float xb = px(static_cast<float>(x + w) / tex.width);
    const float ya = py(static_cast<float>(y) / tex.height);
    const float yb = py(static_cast<float>(y + h) / tex.height);
    const int x0 = static_cast<int>(std::lround(std::min(xa, xb)));
    const int x1 = static_cast<int>(std::lround(std::max(xa, xb)));
    const int y0 = static_cast<int>(std::lround(std::min(ya, yb)));
    const int y1 = static_cast<int>(std::lround(std::max(ya, yb)));
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

// The solid middle of a filtered axis-aligned quad (see ItemPlan::solid):
// its largest opaque part, one texel in from each side so that filtering
// reaches only opaque texels, as the pixels whose centres fall inside.
PixelRect solidPixels(const ItemPlan& p, const Quad& q, const PlanPicture& tex) {
    const TextureCoverage::Part* best = nullptr;
    for (const TextureCoverage::Part& part : tex.coverage->parts)
        if (part.opaque && (!best || part.w * part.h > best->w * best->h)) best = &part;
    if (!best || best->w < 3 || best->h < 3) return PixelRect();
    const QuadVertex* v = q.v;
    auto px = [&](float u) { return lerp(p.px0, p.px1, (u - v[0].u) / (v[1].u - v[0].u)); };
    auto py = [&](float vv) { return lerp(p.py0, p.py2, (vv - v[0].v) / (v[2].v - v[0].v)); };
    const float xa = px(static_cast<float>(best->x + 1) / tex.width);
    const float xb = px(static_cast<float>(best->x + best->w - 1) / tex.width);
    const float ya = py(static_cast<float>(best->y + 1) / tex.height);
    const float yb = py(static_cast<float>(best->y + best->h - 1) / tex.height);
    return innerPixels(std::min(xa, xb), std::max(xa, xb), std::min(ya, yb), std::max(ya, yb));
}

// Pixels whose centres lie strictly inside an axis-aligned quad.
PixelRect innerPixels(const FrameRecord& t, const Quad& q) {
    const QuadVertex* v = q.v;
    if (v[0].y != v[1].y || v[2].y != v[3].y || v[0].x != v[2].x || v[1].x != v[3].x) return PixelRect();
    const float sx = static_cast<float>(t.pixelWidth) / t.worldWidth;
    const float sy = static_cast<float>(t.pixelHeight) / t.worldHeight;
    const float ox = static_cast<float>(t.originX), oy = static_cast<float>(t.originY);
    return innerPixels(ox + std::min(v[0].x, v[1].x) * sx, ox + std::max(v[0].x, v[1].x) * sx,
                       oy + std::min(v[0].y, v[2].y) * sy, oy + std::max(v[0].y, v[2].y) * sy);
}

// The covers drawn after item i.
const Cover* coversAfter(const FramePlan& plan, size_t i) {
    auto it = std::upper_bound(plan.covers.begin(), plan.covers.end(), i,
                               [](size_t item, const Cover& c) { return item < c.item; });
    return it == plan.covers.end() ? nullptr : &*it;
}

}  // namespace

bool isPixelExact(const Quad& q, int textureWidth, int textureHeight, float sx, float sy) {
    // Small pictures are left alone: switching filters between them would only break batches.
    if (textureWidth * textureHeight < 256 * 256) return false;
    const QuadVertex* v = q.v;
    if (v[0].y != v[1].y || v[2].y != v[3].y || v[0].x != v[2].x || v[1].x != v[3].x) return false;
    const float du = std::fabs(v[1].u - v[0].u), dv = std::fabs(v[2].v - v[0].v);
    const float w = std::fabs(v[1].x - v[0].x) * sx, h = std::fabs(v[2].y - v[0].y) * sy;
    return std::fabs(w - du * textureWidth) < 1e-3f && std::fabs(h - dv * textureHeight) < 1e-3f &&
           nearInteger(v[0].x * sx) && nearInteger(v[0].y * sy);
}

std::vector<PixelRect> planDamage(std::vector<PixelRect> rects, const PixelRect& whole) {
    for (PixelRect& r : rects) r = intersect(r, whole);
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const PixelRect& r) { return r.empty(); }),
                rects.end());
    // Very many (a burst of particles): neighbours in reading order are
    // joined first, so that the careful joining below stays cheap.
    while (rects.size() > kMostCandidates) {
        std::sort(rects.begin(), rects.end(), [](const PixelRect& a, const PixelRect& b) {
            return a.y + a.h / 2 != b.y + b.h / 2 ? a.y + a.h / 2 < b.y + b.h / 2 : a.x < b.x;
        });
        std::vector<PixelRect> joined;
        for (size_t i = 0; i < rects.size(); i += 2)
            joined.push_back(i + 1 < rects.size() ? bounds(rects[i], rects[i + 1]) : rects[i]);
        rects.swap(joined);
    }
    // What a quad drew before and after it moved mostly overlaps: such
    // pairs are joined at once, which leaves the careful joining few.
    std::vector<PixelRect> first;
    for (const PixelRect& r : rects) {
        auto joins = [&](const PixelRect& k) { return bounds(k, r).area() - k.area() - r.area() < 0; };
        auto it = std::find_if(first.rbegin(), first.rend(), joins);
        if (it != first.rend())
            *it = bounds(*it, r);
        else
            first.push_back(r);
    }
    rects.swap(first);
    // Greedy: join the two whose union costs least against drawing them
    // apart, while that saves anything or there are too many.
    const size_t n = rects.size();
    auto cost = [&](size_t i, size_t j) {
        return bounds(rects[i], rects[j]).area() - rects[i].area() - rects[j].area() - kPassPixels;
    };
    std::vector<bool> alive(n, true);
    std::vector<long> best(n, 0);
    std::vector<size_t> partner(n, n);
    auto rescan = [&](size_t i) {
        partner[i] = n;
        for (size_t j = 0; j < n; ++j) {
            if (j == i || !alive[j]) continue;
            const long c = cost(i, j);
            if (partner[i] == n || c < best[i]) {
                best[i] = c;
                partner[i] = j;
            }
        }
    };
    for (size_t i = 0; i < n; ++i) rescan(i);
    for (size_t left = n; left > 1;) {
        size_t i = n;
        for (size_t k = 0; k < n; ++k)
            if (alive[k] && partner[k] != n && (i == n || best[k] < best[i])) i = k;
        if (i == n || (best[i] >= 0 && left <= kMostPasses)) break;
        const size_t j = partner[i];
        rects[i] = bounds(rects[i], rects[j]);
        alive[j] = false;
        --left;
        for (size_t k = 0; k < n; ++k)
            if (alive[k] && (k == i || partner[k] == i || partner[k] == j)) rescan(k);
        // Others now pair better with the grown one, or not: compare once.
        for (size_t k = 0; k < n; ++k) {
            if (!alive[k] || k == i) continue;
            const long c = cost(k, i);
            if (partner[k] == n || c < best[k]) {
                best[k] = c;
                partner[k] = i;
            }
        }
    }
    std::vector<PixelRect> passes;
    long area = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!alive[i]) continue;
        passes.push_back(rects[i]);
        area += rects[i].area();
    }
    // Past this share of the frame one full redraw is cheaper than many passes.
    if (!passes.empty() && static_cast<double>(area) > 0.6 * static_cast<double>(whole.area())) return {whole};
    return passes;
}

PixelRect largestInside(const std::vector<PixelRect>& rects) {
    // The rectangles' edges cut the plane into cells each wholly inside or
    // outside every rectangle; over the cells, row by row, the largest
    // rectangle under a histogram of the heights filled up to that row.
    std::vector<int> xs, ys;
    for (const PixelRect& r : rects) {
        if (r.empty()) continue;
        xs.insert(xs.end(), {r.x, r.x + r.w});
        ys.insert(ys.end(), {r.y, r.y + r.h});
    }
    if (xs.empty()) return PixelRect();
    for (std::vector<int>* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    const size_t cols = xs.size() - 1, rows = ys.size() - 1;
    std::vector<int> height(cols, 0);
    PixelRect best;
    for (size_t row = 0; row < rows; ++row) {
        for (size_t col = 0; col < cols; ++col) {
            const PixelRect cell{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            const bool filled = std::any_of(rects.begin(), rects.end(), [&](const PixelRect& r) { return contains(r, cell); });
            height[col] = filled ? height[col] + cell.h : 0;
        }
        // Widest span under each column at least as high as it, by a stack.
        std::vector<size_t> stack;
        for (size_t col = 0; col <= cols; ++col) {
            const int h = col < cols ? height[col] : 0;
            while (!stack.empty() && height[stack.back()] >= h) {
                const size_t top = stack.back();
                stack.pop_back();
                const size_t left = stack.empty() ? 0 : stack.back() + 1;
                const PixelRect r{xs[left], ys[row + 1] - height[top], xs[col] - xs[left], height[top]};
                if (r.area() > best.area()) best = r;
            }
            if (col < cols) stack.push_back(col);
        }
    }
    return best;
}

TextureCoverage coverageOf(const FrameRecord& record, const FramePlan& plan) {
    TextureCoverage c;
    c.known = true;
    PixelRect inked;
    for (size_t i = 0; i < plan.items.size() && i < record.items.size(); ++i)
        if (record.items[i].serial != ~0ull) inked = bounds(inked, plan.items[i].bounds);
    inked = intersect(inked, record.area());
    // Opaque pictures side by side (a screen inside a phone's frame) make one
    // opaque part larger than any of them.
    std::vector<PixelRect> covers;
    for (const FramePlan::Cover& cover : plan.covers) covers.push_back(intersect(cover.rect, record.area()));
    const PixelRect opaque = largestInside(covers);
    if (!opaque.empty()) c.parts.push_back(TextureCoverage::Part{opaque.x, opaque.y, opaque.w, opaque.h, true});
    std::vector<PixelRect> rest;
    if (!inked.empty()) subtract(inked, opaque, rest);
    for (const PixelRect& r : rest) c.parts.push_back(TextureCoverage::Part{r.x, r.y, r.w, r.h, false});
    c.opaque = opaque == record.area() && !opaque.empty();
    return c;
}

bool texelExact(const Quad& q, int textureWidth, int textureHeight) {
    const QuadVertex* v = q.v;
    if (v[0].y != v[1].y || v[2].y != v[3].y || v[0].x != v[2].x || v[1].x != v[3].x) return false;
    if (!nearInteger(v[0].x) || !nearInteger(v[0].y) || !nearInteger(v[3].x) || !nearInteger(v[3].y)) return false;
    if (textureWidth <= 0 || textureHeight <= 0) return true;
    if (v[0].v != v[1].v || v[0].u != v[2].u) return false;
    const float du = std::fabs(v[1].u - v[0].u) * textureWidth, dv = std::fabs(v[2].v - v[0].v) * textureHeight;
    return std::fabs(std::fabs(v[1].x - v[0].x) - du) < 1e-3f && std::fabs(std::fabs(v[2].y - v[0].y) - dv) < 1e-3f &&
           nearInteger(v[0].u * textureWidth) && nearInteger(v[0].v * textureHeight);
}

bool allWhite(const Quad& q) {
    for (const QuadVertex& v : q.v)
        if ((v.r & v.g & v.b & v.a) != 255) return false;
    return true;
}

bool allOpaqueColour(const Quad& q) {
    for (const QuadVertex& v : q.v)
        if (v.a != 255) return false;
    return true;
}

bool overBlend(const BlendFunc& b) {
    return (b.src == kGlOne || b.src == kGlSrcAlpha) && b.dst == kGlOneMinusSrcAlpha;
}

FramePlan planFrame(const FrameRecord& record, const std::vector<PlanPicture>& pictures) {
    const FrameRecord& t = record;
    FramePlan plan;
    plan.items.resize(record.items.size());
    const PixelRect whole = record.area();
    const float sx = static_cast<float>(t.pixelWidth) / t.worldWidth;
    const float sy = static_cast<float>(t.pixelHeight) / t.worldHeight;
    for (size_t i = 0; i < record.items.size(); ++i) {
        const DrawItem& item = record.items[i];
        ItemPlan& p = plan.items[i];
        const PlanPicture* tex = i < pictures.size() && pictures[i].coverage ? &pictures[i] : nullptr;
        const PixelRect clip = item.clip >= 0 ? record.clips[static_cast<size_t>(item.clip)] : whole;
        p.bounds = record.itemBounds(item);
        // A picture that went during the frame is not drawn, so hides nothing.
        if (item.serial == ~0ull) continue;
        p.nearest = tex && isPixelExact(item.quad, tex->width, tex->height, sx, sy);
        const bool opaqueTexture = !tex || (tex->coverage->known && tex->coverage->opaque);
        p.opaqueColour = allOpaqueColour(item.quad) && overBlend(item.blend);
        const QuadVertex* v = item.quad.v;
        const bool axisAligned = v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[2].x && v[1].x == v[3].x &&
                                 v[0].v == v[1].v && v[0].u == v[2].u && v[1].u != v[0].u && v[2].v != v[0].v;
        p.px0 = static_cast<float>(t.originX) + v[0].x * sx;
        p.px1 = static_cast<float>(t.originX) + v[1].x * sx;
        p.py0 = static_cast<float>(t.originY) + v[0].y * sy;
        p.py2 = static_cast<float>(t.originY) + v[2].y * sy;
        p.pieces = p.nearest && uniformColour(item.quad) && zeroKeepsTarget(item.blend);
        if (p.pieces) {
            // A picture drawn into has no known coverage: one see-through part.
            TextureCoverage whole;
            whole.parts.push_back(TextureCoverage::Part{0, 0, tex->width, tex->height, false});
            const TextureCoverage& coverage = tex->coverage->known ? *tex->coverage : whole;
            for (const TextureCoverage::Part& part : coverage.parts) {
                PixelRect r = intersect(texelsToPixels(p, item.quad, *tex, part.x, part.y, part.w, part.h), clip);
                if (r.empty()) continue;
                const bool opaque = part.opaque && p.opaqueColour;
                p.parts.push_back(ItemPlan::Part{r, opaque});
                if (opaque && r.area() >= kMinCoverArea) plan.covers.push_back(Cover{r, i});
            }
        } else if (p.opaqueColour && opaqueTexture && axisAligned) {
            PixelRect inner = intersect(innerPixels(t, item.quad), clip);
            if (inner.area() >= kMinCoverArea) plan.covers.push_back(Cover{inner, i});
        } else if (p.opaqueColour && !axisAligned) {
            // Texture coordinates of the opaque area: all of it, or its largest
            // opaque part one texel in (filtering reaches one texel out).
            float u0 = v[0].u, u1 = v[1].u, v0 = v[0].v, v1 = v[2].v;
            bool found = opaqueTexture;
            if (!found && tex && tex->coverage->known) {
                const TextureCoverage::Part* best = nullptr;
                for (const TextureCoverage::Part& part : tex->coverage->parts)
                    if (part.opaque && (!best || part.w * part.h > best->w * best->h)) best = &part;
                if (best && best->w >= 32 && best->h >= 32) {
                    u0 = static_cast<float>(best->x + 1) / tex->width;
                    u1 = static_cast<float>(best->x + best->w - 1) / tex->width;
                    v0 = static_cast<float>(best->y + 1) / tex->height;
                    v1 = static_cast<float>(best->y + best->h - 1) / tex->height;
                    found = true;
                }
            }
            if (found && item.clip < 0) {
                TurnedCover c{{pixelAt(t, item.quad, u0, v0), pixelAt(t, item.quad, u1, v0),
                               pixelAt(t, item.quad, u1, v1), pixelAt(t, item.quad, u0, v1)},
                              i};
                plan.turnedCovers.push_back(c);
                // The upright rectangle inside it hides what lies under it piece
                // by piece; a picture not opaque all over is drawn without
                // blending there.
                const PixelRect inner = uprightInside(c);
                if (inner.area() >= kMinSolidArea) {
                    if (!opaqueTexture) p.solid = inner;
                    plan.covers.push_back(Cover{inner, i});
                }
            }
        } else if (p.opaqueColour && tex && tex->coverage->known && axisAligned) {
            const PixelRect solid = intersect(solidPixels(p, item.quad, *tex), clip);
            if (solid.area() >= kMinSolidArea) {
                p.solid = solid;
                plan.covers.push_back(Cover{solid, i});
            }
        }
    }
    std::stable_sort(plan.covers.begin(), plan.covers.end(), [](const Cover& a, const Cover& b) {
        if (a.item != b.item) return a.item < b.item;
        return a.rect.area() > b.rect.area();
    });
    return plan;
}

bool cutHidden(const FramePlan& plan, size_t item, const PixelRect& area, std::vector<PixelRect>& pieces) {
    const Cover* c = coversAfter(plan, item);
    if (!c) return !pieces.empty();
    const Cover* end = plan.covers.data() + plan.covers.size();
    std::vector<PixelRect> next;
    for (; c != end && !pieces.empty(); ++c) {
        const PixelRect cover = intersect(c->rect, area);
        if (cover.empty()) continue;
        next.clear();
        for (const PixelRect& piece : pieces) subtract(piece, cover, next);
        if (next.size() > kMaxFragments) break;
        pieces.swap(next);
    }
    return !pieces.empty();
}

bool hiddenByTurned(const FramePlan& plan, const FrameRecord& record, size_t i) {
    const FrameRecord& t = record;
    const Quad& q = record.items[i].quad;
    for (const TurnedCover& c : plan.turnedCovers) {
        if (c.item <= i) continue;
        bool inside = true;
        for (const QuadVertex& v : q.v) {
            const Vec2 p(static_cast<float>(t.originX) + v.x * static_cast<float>(t.pixelWidth) / t.worldWidth,
                         static_cast<float>(t.originY) + v.y * static_cast<float>(t.pixelHeight) / t.worldHeight);
            inside = inside && insideTurned(c, p, 1.f);
        }
        if (inside) return true;
    }
    return false;
}

Quad pieceQuad(const FrameRecord& record, const DrawItem& item, const FramePlan::Item& p, const PixelRect& r) {
    const FrameRecord& t = record;
    const float sx = static_cast<float>(t.pixelWidth) / t.worldWidth;
    const float sy = static_cast<float>(t.pixelHeight) / t.worldHeight;
    const QuadVertex* v = item.quad.v;
    auto uAt = [&](float x) { return lerp(v[0].u, v[1].u, (x - p.px0) / (p.px1 - p.px0)); };
    auto vAt = [&](float y) { return lerp(v[0].v, v[2].v, (y - p.py0) / (p.py2 - p.py0)); };
    const float x0 = static_cast<float>(r.x), x1 = static_cast<float>(r.x + r.w);
    const float y0 = static_cast<float>(r.y), y1 = static_cast<float>(r.y + r.h);
    Quad q;
    const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    for (int k = 0; k < 4; ++k) {
        q.v[k] = v[0];
        q.v[k].x = (xs[k] - static_cast<float>(t.originX)) / sx;
        q.v[k].y = (ys[k] - static_cast<float>(t.originY)) / sy;
        q.v[k].u = uAt(xs[k]);
        q.v[k].v = vAt(ys[k]);
    }
    return q;
}

}  // namespace eng
