// The plan of a recorded frame, on hand-made records: no GL, no display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/FramePlan.hpp"

namespace eng::test {
namespace {

// Premultiplied blending adds the source to the destination scaled by one minus the source's
// alpha. At full alpha nothing of the destination remains, which is what allows a quad to count as
// a cover.
constexpr BlendFunc kOver = BlendFunc::alphaPremultiplied();

// An upright quad from x, y (world units, y up) showing a whole picture the
// way a sprite does: v = 1 along the bottom edge.
Quad upright(float x, float y, float w, float h, uint8_t alpha = 255) {
    Quad q;
    // The corners run bottom left, bottom right, top left, top right; the tests below rely on this
    // when they read v[0] and v[3] as opposite corners.
    const float xs[4] = {x, x + w, x, x + w}, ys[4] = {y, y, y + h, y + h};
    const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
    // Alpha goes into the colour channels too, since colours are premultiplied: 128 gives a half
    // see-through white.
    for (int i = 0; i < 4; ++i) q.v[i] = QuadVertex{xs[i], ys[i], us[i], vs[i], alpha, alpha, alpha, alpha};
    return q;
}

// The same turned by `degrees` about its centre.
Quad turned(float cx, float cy, float half, float degrees) {
    // Starts from an upright square with sides of twice `half`. The turn moves the positions
    // alone, so each corner keeps its texture coordinates.
    Quad q = upright(cx - half, cy - half, 2 * half, 2 * half);
    const float a = degrees * 3.14159265f / 180.f;
    for (QuadVertex& v : q.v) {
        // Both offsets are taken before either coordinate is written, as each new coordinate needs
        // both old ones.
        const float dx = v.x - cx, dy = v.y - cy;
        v.x = cx + dx * std::cos(a) - dy * std::sin(a);
        v.y = cy + dx * std::sin(a) + dy * std::cos(a);
    }
    return q;
}

// A frame of size x size pixels showing the world 1:1, and the pictures of its items.
struct Frame {
    explicit Frame(int size) {
        record.pixelWidth = record.pixelHeight = size;
        record.worldWidth = record.worldHeight = static_cast<float>(size);
    }
    // Items and pictures grow together, so the index returned fits both lists and the items of the
    // plan. A clip of -1 means none, otherwise it is an index into the record's clips. Without
    // coverage and with size 0 the quad is a flat colour. The coverage is handed on as a pointer,
    // so it has to stay alive until the plan is made.
    size_t add(const Quad& q, const BlendFunc& blend = kOver, const TextureCoverage* coverage = nullptr,
               int textureSize = 0, int clip = -1) {
        DrawItem item;
        item.quad = q;
        item.blend = blend;
        item.clip = clip;
        record.items.push_back(item);
        pictures.push_back(PlanPicture{textureSize, textureSize, coverage});
        return record.items.size() - 1;
    }
    FramePlan plan() const { return planFrame(record, pictures); }
    // What is left to draw of item i inside the whole frame.
    std::vector<PixelRect> visible(const FramePlan& plan, size_t i) const {
        // Begins with the item's bounds and lets the plan cut away what later covers hide. A false
        // result means that nothing is left, whatever the list then holds, so it is emptied.
        std::vector<PixelRect> pieces{plan.items[i].bounds};
        if (!cutHidden(plan, i, record.area(), pieces)) pieces.clear();
        return pieces;
    }
    FrameRecord record;
    std::vector<PlanPicture> pictures;
};

long areaOf(const std::vector<PixelRect>& rects) {
    long sum = 0;
    for (const PixelRect& r : rects) sum += r.area();
    return sum;
}

// Rectangles that merely share an edge do not overlap.
bool overlapsAny(const std::vector<PixelRect>& rects, const PixelRect& r) {
    for (const PixelRect& x : rects)
        if (!intersect(x, r).empty()) return true;
    return false;
}

// The flag and the single part say the same thing, that the whole picture is opaque, so the
// description does not contradict itself.
TextureCoverage opaqueCoverage(int size) {
    TextureCoverage c;
    c.known = c.opaque = true;
    c.parts.push_back(TextureCoverage::Part{0, 0, size, size, true});
    return c;
}

TEST(PixelRects, SubtractLeavesExactlyWhatTheOtherDoesNotCover) {
    // It spans 10 to 30 both ways. The bite into its left edge takes x 10 to 15 and y 20 to 25,
    // which leaves 400 - 25 = 375 pixels in three pieces: below, above and to the right.
    const PixelRect a{10, 10, 20, 20};
    const struct {
        PixelRect b;
        size_t pieces;
    } cases[] = {
        {{40, 40, 5, 5}, 1},      // apart: all of a
        {{15, 15, 5, 5}, 4},      // inside: a ring of four
        {{0, 0, 50, 50}, 0},      // over all of it
        {{25, 0, 20, 50}, 1},     // over its right part
        {{0, 20, 15, 5}, 3},      // into its left edge
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> out;
        subtract(a, c.b, out);
        EXPECT_EQ(out.size(), c.pieces) << c.b.x << "," << c.b.y;
        // The area alone could be right by chance. Together with the checks that the pieces lie in
        // a, outside b and apart from one another, it proves that they are exactly the difference.
        EXPECT_EQ(areaOf(out), a.area() - intersect(a, c.b).area());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_TRUE(contains(a, out[i]));
            EXPECT_TRUE(intersect(out[i], c.b).empty());
            for (size_t j = i + 1; j < out.size(); ++j) EXPECT_TRUE(intersect(out[i], out[j]).empty());
        }
    }
}

TEST(PixelRects, ItemBoundsReachAPixelOutInsideTheClipAndTheFrame) {
    Frame f(100);
    f.record.originX = 5;  // a letterboxed frame starts beside its band
    f.record.clips.push_back(PixelRect{5, 0, 50, 100});
    f.add(upright(10.2f, 20.7f, 10.f, 10.f));
    f.add(upright(10.2f, 20.7f, 80.f, 10.f), kOver, nullptr, 0, 0);
    f.add(upright(NAN, 0.f, 10.f, 10.f));
    // In pixels the quad spans x 15.2 to 25.2 once the origin's 5 is added. Rounded outwards that
    // is 15 to 26, and one pixel more each side gives 14 to 27, a width of 13. The second quad
    // would reach 97 but its clip ends at 55, hence 41.
    EXPECT_EQ(f.record.itemBounds(f.record.items[0]), (PixelRect{14, 19, 13, 13}));
    EXPECT_EQ(f.record.itemBounds(f.record.items[1]), (PixelRect{14, 19, 41, 13}));
    // A corner that is not a number gives no usable bounds, so the item counts as touching the
    // whole frame: drawing too much is harmless, leaving something out is not.
    EXPECT_EQ(f.record.itemBounds(f.record.items[2]), f.record.area());
}

TEST(PixelRects, AQuadFillsItsAreaInsideTheClip) {
    // Takes the positions in the quad's own order, which zigzags between the edges instead of
    // going around the outline.
    auto corners = [](const Quad& q) {
        std::vector<Vec2> c;
        for (const QuadVertex& v : q.v) c.emplace_back(v.x, v.y);
        return c;
    };
    const PixelRect clip{0, 0, 100, 100};
    const struct {
        const char* name;
        Quad quad;
        double area;
    } cases[] = {
        {"inside", upright(10, 10, 20, 30), 600.0},
        {"half out on the left", upright(-10, 10, 20, 30), 300.0},
        {"over all of it", upright(-50, -50, 300, 300), 10000.0},
        {"outside", upright(120, 10, 20, 30), 0.0},
        {"turned inside", turned(50, 50, 20, 30), 1600.0},
        // A diamond whose edges pass just outside the clip's corners.
        {"turned over all of it", turned(50, 50, 71, 45), 10000.0},
        {"turned across a corner", turned(0, 0, 10, 45), 100.0},
    };
    // The areas can be worked out by hand: a square of half side 20 has 1600 however it is turned,
    // and one of half side 10 centred on the clip's corner shows a quarter of its 400. A half side
    // of 71 turned by 45 degrees reaches 100.4 along the axes, just past the 100 needed to take in
    // the clip's corners. The tolerance allows for rounding in the turn.
    for (const auto& c : cases) {
        const std::vector<Vec2> k = corners(c.quad);
        EXPECT_NEAR(areaInside(k.data(), clip), c.area, 0.05) << c.name;
    }
    const std::vector<Vec2> k = corners(upright(10, 10, 20, 30));
    EXPECT_EQ(areaInside(k.data(), PixelRect()), 0.0);
}

TEST(FramePlan, AnOpaquePictureHidesWhatWasDrawnBeforeItNotAfter) {
    Frame f(100);
    const size_t back = f.add(upright(0, 0, 100, 100));
    const size_t under = f.add(upright(30, 30, 40, 40));
    const size_t card = f.add(upright(20, 20, 60, 60));
    const size_t glass = f.add(upright(25, 25, 50, 50, 128));
    const FramePlan plan = f.plan();

    // Background, under and card are opaque and listed in drawing order; the glass at alpha 128 is
    // not among them.
    ASSERT_EQ(plan.covers.size(), 3u);
    EXPECT_EQ(plan.covers[2].item, card);
    EXPECT_EQ(plan.covers[2].rect, (PixelRect{20, 20, 60, 60}));
    // The background shows only around the card, the picture under it not at all.
    const std::vector<PixelRect> ring = f.visible(plan, back);
    // The card's 3600 pixels are cut from the background's 10000, so 6400 remain.
    EXPECT_EQ(areaOf(ring), 100 * 100 - 60 * 60);
    EXPECT_FALSE(overlapsAny(ring, plan.covers[2].rect));
    EXPECT_TRUE(f.visible(plan, under).empty());
    // Nothing hides the card, nor what is drawn over it.
    EXPECT_EQ(areaOf(f.visible(plan, card)), plan.items[card].bounds.area());
    EXPECT_EQ(areaOf(f.visible(plan, glass)), plan.items[glass].bounds.area());
}

// A cover must be certain, because whatever lies under it is not drawn at all; each refused row
// breaks one condition. Alpha 254 already lets a trace through, additive light keeps what is
// below, and on half pixels the edge pixels are only partly filled: 10.5 to 50.5 holds the whole
// pixels 11 to 49, 39 of them.
TEST(FramePlan, OnlyWhatCertainlyOverwritesItsPixelsCovers) {
    const TextureCoverage opaque = opaqueCoverage(40);
    TextureCoverage unknown;  // a picture drawn into
    const struct {
        const char* what;
        Quad quad;
        BlendFunc blend;
        const TextureCoverage* coverage;
        PixelRect cover;  // empty: none
    } cases[] = {
        {"flat colour", upright(10, 10, 40, 40), kOver, nullptr, {10, 10, 40, 40}},
        {"opaque picture", upright(10, 10, 40, 40), kOver, &opaque, {10, 10, 40, 40}},
        {"on half pixels", upright(10.5f, 10.5f, 40, 40), kOver, nullptr, {11, 11, 39, 39}},
        {"faded", upright(10, 10, 40, 40, 254), kOver, nullptr, {}},
        {"added light", upright(10, 10, 40, 40), BlendFunc::additive(), nullptr, {}},
        {"picture of unknown coverage", upright(10, 10, 40, 40), kOver, &unknown, {}},
        {"too small to pay", upright(10, 10, 31, 31), kOver, nullptr, {}},
    };
    for (const auto& c : cases) {
        Frame f(100);
        // No coverage at all stands for a flat colour, which may cover. A coverage that is present
        // but unknown may not, so the two must not be mixed up.
        f.add(c.quad, c.blend, c.coverage, c.coverage ? 40 : 0);
        const FramePlan plan = f.plan();
        if (c.cover.empty()) {
            EXPECT_TRUE(plan.covers.empty()) << c.what;
        } else {
            ASSERT_EQ(plan.covers.size(), 1u) << c.what;
            EXPECT_EQ(plan.covers[0].rect, c.cover) << c.what;
        }
    }
}

TEST(FramePlan, AClippedPictureCoversOnlyInsideItsClip) {
    Frame f(100);
    f.record.clips.push_back(PixelRect{0, 0, 30, 100});
    f.add(upright(10, 10, 60, 60), kOver, nullptr, 0, 0);
    // Turned pictures with a clip are left out of both lists: this one would otherwise add a
    // turned cover, and the single upright cover comes from the picture before it.
    f.add(turned(50, 50, 30, 30), kOver, nullptr, 0, 0);
    const FramePlan plan = f.plan();
    ASSERT_EQ(plan.covers.size(), 1u);
    // The picture reaches from 10 to 70 across but the clip ends at 30, so a strip 20 wide is left
    // at its full height.
    EXPECT_EQ(plan.covers[0].rect, (PixelRect{10, 10, 20, 60}));
    EXPECT_TRUE(plan.turnedCovers.empty());
}

TEST(FramePlan, ATurnedOpaquePictureHidesWhatLiesWhollyInsideIt) {
    Frame f(200);
    const size_t inside = f.add(upright(90, 90, 20, 20));
    const size_t pokingOut = f.add(upright(5, 90, 30, 20));
    // Its corner 0.7 pixels inside an edge: its own pixels reach half a pixel out.
    const size_t edgeHugging = f.add(upright(100, 100, 49, 49, 128));
    // Turned by 45 degrees, a half side of 70 puts the tips 70 x 1.414 = 98.99 from the centre, so
    // a point is inside while its two distances from 100 add up to less than that. The corner 5,90
    // gives 95 + 10 = 105 and pokes out.
    f.add(turned(100, 100, 70, 45));
    const size_t after = f.add(upright(95, 95, 10, 10));
    const FramePlan plan = f.plan();

    ASSERT_EQ(plan.turnedCovers.size(), 1u);
    EXPECT_TRUE(hiddenByTurned(plan, f.record, inside));
    EXPECT_FALSE(hiddenByTurned(plan, f.record, pokingOut));
    // The corner at 149,149 adds up to 98 and is inside, but half a pixel further out it is 99 and
    // just outside. Its alpha of 128 keeps this quad from becoming a cover itself, which the count
    // of covers below relies on.
    EXPECT_FALSE(hiddenByTurned(plan, f.record, edgeHugging));
    EXPECT_FALSE(hiddenByTurned(plan, f.record, after));
    // Its upright middle covers too, and lies inside the turned square
    // (a diamond |x - 100| + |y - 100| < 99).
    ASSERT_EQ(plan.covers.size(), 1u);
    const PixelRect middle = plan.covers[0].rect;
    EXPECT_GE(middle.area(), 64 * 64);
    // The diamond is convex, so when the four corners of the middle lie inside it the whole
    // rectangle does.
    for (int x : {middle.x, middle.x + middle.w})
        for (int y : {middle.y, middle.y + middle.h}) EXPECT_LT(std::abs(x - 100) + std::abs(y - 100), 99);
}

// A 256 x 256 picture: its top half opaque, its bottom-left quarter see-through, the rest empty.
struct QuarteredPicture {
    QuarteredPicture() {
        coverage.known = true;
        coverage.parts.push_back(TextureCoverage::Part{0, 0, 256, 128, true});
        // No part is listed for the bottom-right quarter: a place outside the parts is empty and
        // need not be drawn.
        coverage.parts.push_back(TextureCoverage::Part{0, 128, 128, 128, false});
    }
    TextureCoverage coverage;
};

TEST(FramePlan, APictureOnWholePixelsIsDrawnInPiecesWithoutItsEmptyParts) {
    const QuarteredPicture picture;
    Frame f(300);
    const size_t i = f.add(upright(10, 20, 256, 256), kOver, &picture.coverage, 256);
    const size_t offPixel = f.add(upright(10.5f, 20, 256, 256), kOver, &picture.coverage, 256);
    const FramePlan plan = f.plan();

    const FramePlan::Item& p = plan.items[i];
    // Nearest says that texels and pixels match one to one, so the picture can be cut at pixel
    // borders without changing how it looks.
    ASSERT_TRUE(p.nearest && p.pieces);
    ASSERT_EQ(p.parts.size(), 2u);
    // Texel rows count from the top, pixels from the bottom.
    EXPECT_EQ(p.parts[0].rect, (PixelRect{10, 148, 256, 128}));
    EXPECT_TRUE(p.parts[0].opaque);
    EXPECT_EQ(p.parts[1].rect, (PixelRect{10, 20, 128, 128}));
    EXPECT_FALSE(p.parts[1].opaque);
    ASSERT_FALSE(plan.covers.empty());
    // An opaque part can cover by itself even though the picture as a whole is not opaque.
    EXPECT_EQ(plan.covers[0].rect, p.parts[0].rect);

    // A piece samples the texels it shows.
    const Quad q = pieceQuad(f.record, f.record.items[i], p, p.parts[0].rect);
    EXPECT_FLOAT_EQ(q.v[0].x, 10.f);
    EXPECT_FLOAT_EQ(q.v[0].y, 148.f);
    // The piece is the picture's top half, so v runs from 0.5 at its lower edge to 0 at the upper
    // one, while u still spans the full width.
    EXPECT_FLOAT_EQ(q.v[0].v, 0.5f);
    EXPECT_FLOAT_EQ(q.v[3].x, 266.f);
    EXPECT_FLOAT_EQ(q.v[3].y, 276.f);
    EXPECT_FLOAT_EQ(q.v[3].u, 1.f);
    EXPECT_FLOAT_EQ(q.v[3].v, 0.f);

    // Half a pixel off, it is filtered and drawn whole.
    EXPECT_FALSE(plan.items[offPixel].nearest);
    EXPECT_FALSE(plan.items[offPixel].pieces);
}

// Filtering mixes neighbouring texels, so the outermost opaque ones pick up some of the
// see-through frame. One texel is given up on each side of the opaque part, and what remains is
// sure to be solid.
TEST(FramePlan, AFilteredPictureHasASolidMiddleOneTexelInsideItsOpaquePart) {
    TextureCoverage framed;  // an opaque middle in a see-through frame
    framed.known = true;
    framed.parts.push_back(TextureCoverage::Part{10, 10, 80, 80, true});
    Frame f(300);
    const size_t i = f.add(upright(0, 0, 200, 200), kOver, &framed, 100);
    const FramePlan plan = f.plan();
    EXPECT_FALSE(plan.items[i].nearest);
    // Texels 11..89 of 100, twice as large.
    EXPECT_EQ(plan.items[i].solid, (PixelRect{22, 22, 156, 156}));
    ASSERT_EQ(plan.covers.size(), 1u);
    EXPECT_EQ(plan.covers[0].rect, plan.items[i].solid);
}

TEST(FramePlan, ManySmallCoversNeverHideAVisiblePixel) {
    // A chessboard of opaque squares over a background: cutting stops once the
    // background falls into too many pieces, but what shows is never cut away.
    constexpr int kSize = 640, kCell = 32;
    Frame f(kSize);
    const size_t back = f.add(upright(0, 0, kSize, kSize));
    // Odd rows start one cell further right, which makes the chessboard. With 20 cells a side it
    // has 200 squares, far more than the pieces allowed below.
    for (int y = 0; y < kSize; y += kCell)
        for (int x = (y / kCell) % 2 * kCell; x < kSize; x += 2 * kCell)
            f.add(upright(static_cast<float>(x), static_cast<float>(y), kCell, kCell));
    const FramePlan plan = f.plan();
    const std::vector<PixelRect> pieces = f.visible(plan, back);
    ASSERT_FALSE(pieces.empty());
    // Giving up early costs some pixels drawn twice, while a list without a limit would cost more
    // with each square.
    EXPECT_LE(pieces.size(), 96u);
    // Marks the pixels that are painted by a remaining piece of the background or by a cover above
    // it. A pixel left false would be a hole in the picture.
    std::vector<bool> drawn(kSize * kSize, false);
    for (const PixelRect& r : pieces)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) drawn[static_cast<size_t>(y * kSize + x)] = true;
    // The background is itself a cover, and counting it would mark the whole frame and make the
    // check empty; hence the comparison with its index.
    for (const FramePlan::Cover& c : plan.covers)
        for (int y = c.rect.y; y < c.rect.y + c.rect.h; ++y)
            for (int x = c.rect.x; x < c.rect.x + c.rect.w; ++x)
                if (c.item > back) drawn[static_cast<size_t>(y * kSize + x)] = true;
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), false), 0);
}

TEST(Damage, PassesKeepApartWhatLiesApartAndJoinWhatMostlyOverlaps) {
    const PixelRect frame{0, 0, 768, 1024};
    // Petals spread over the screen, each where it was and where it is now.
    std::vector<PixelRect> petals;
    for (int i = 0; i < 20; ++i) {
        // Five columns 150 apart and four rows 240 apart, so neighbours cannot touch. A petal's
        // old and new squares together span 38 x 39, the area expected of each pass.
        const int x = 30 + (i % 5) * 150, y = 40 + (i / 5) * 240;
        petals.push_back({x, y, 36, 36});
        petals.push_back({x + 2, y - 3, 36, 36});
    }
    std::vector<PixelRect> many;
    for (int i = 0; i < 3000; ++i) many.push_back({(i * 37) % 700, (i * 53) % 980, 20, 20});
    // Joined rectangles are redrawn as the box around them: the one that moved spans 100 to 153
    // and 98 to 150, or 53 x 52. When 700 x 900 of the frame has changed, about four fifths, the
    // whole frame is taken. Outside the frame nothing is redrawn, so of the last pair only 8 x 24
    // pixels remain.
    const struct {
        const char* name;
        std::vector<PixelRect> changed;
        size_t passes;  // 0: at most kMostPasses
        long area;      // 0: not checked
    } cases[] = {
        {"nothing", {}, 0, 0},
        {"one that moved a little", {{100, 100, 50, 50}, {103, 98, 50, 50}}, 1, 53 * 52},
        {"a small one over a big one's edge", {{100, 100, 300, 300}, {390, 150, 20, 20}}, 1, 310 * 300},
        {"two far apart", {{10, 10, 40, 40}, {600, 900, 40, 40}}, 2, 2 * 40 * 40},
        {"petals", petals, 20, 20 * 38 * 39},
        {"most of the frame", {{0, 0, 700, 600}, {0, 600, 700, 300}}, 1, frame.area()},
        {"a burst of thousands", many, 0, 0},
        {"outside the frame", {{-50, -50, 40, 40}, {760, 1000, 40, 40}}, 1, 8 * 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PixelRect> passes = planDamage(c.changed, frame);
        if (c.passes) {
            EXPECT_EQ(passes.size(), c.passes);
        }
        // Holds for the burst as well: 3000 rectangles must be merged down to the limit, at the
        // price of redrawing pixels that did not change.
        EXPECT_LE(passes.size(), kMostPasses);
        if (c.area) {
            EXPECT_EQ(areaOf(passes), c.area);
        }
        // Every changed pixel inside the frame is redrawn.
        for (const PixelRect& r : c.changed) {
            const PixelRect inside = intersect(r, frame);
            // Takes each pass away from the changed rectangle in turn. As subtract adds to its
            // output, `next` is emptied once per pass and then collects what is left of all the
            // pieces.
            std::vector<PixelRect> left{inside}, next;
            for (const PixelRect& p : passes) {
                EXPECT_TRUE(contains(frame, p));
                next.clear();
                for (const PixelRect& piece : left) subtract(piece, p, next);
                left.swap(next);
            }
            EXPECT_EQ(areaOf(left), 0);
        }
    }
}

// The answer may be larger than each rectangle given: the five of the screen in its ring join to
// 100 x 120. In the L the arms have 1000 and 600 pixels, so the flat one wins. Of the two
// overlapping squares, equal at 3600, the first is expected, so the order of the input matters in
// a tie.
TEST(PixelRects, TheLargestRectangleInsideAUnionSpansTheRectanglesThatMakeIt) {
    const struct {
        const char* name;
        std::vector<PixelRect> rects;
        PixelRect largest;
    } cases[] = {
        {"none", {}, {}},
        {"one", {{5, 6, 7, 8}}, {5, 6, 7, 8}},
        {"apart: the bigger", {{0, 0, 10, 10}, {50, 50, 20, 20}}, {50, 50, 20, 20}},
        {"side by side", {{0, 0, 40, 30}, {40, 0, 25, 30}}, {0, 0, 65, 30}},
        {"a screen in a frame's ring",
         {{20, 20, 60, 80}, {0, 0, 100, 20}, {0, 100, 100, 20}, {0, 20, 20, 80}, {80, 20, 20, 80}},
         {0, 0, 100, 120}},
        {"an L: its longer arm", {{0, 0, 100, 10}, {0, 10, 10, 50}}, {0, 0, 100, 10}},
        {"overlapping", {{0, 0, 60, 60}, {30, 30, 60, 60}}, {0, 0, 60, 60}},
    };
    for (const auto& c : cases) EXPECT_EQ(largestInside(c.rects), c.largest) << c.name;
}

TEST(FramePlan, APictureOfARecordKnowsItsOpaqueMiddleAndHoldsAllItsInkInItsParts) {
    Frame f(200);
    f.add(upright(20, 30, 100, 80));           // opaque
    f.add(upright(60, 60, 30, 30, 128));       // see-through, over it
    f.add(upright(150, 150, 20.5f, 20, 200));  // see-through, apart
    // Turns the finished plan into a description of the record as a picture, so that a frame drawn
    // into a texture can be planned with like other pictures.
    const TextureCoverage c = coverageOf(f.record, f.plan());
    ASSERT_TRUE(c.known);
    EXPECT_FALSE(c.opaque);
    std::vector<PixelRect> opaque, seeThrough;
    for (const TextureCoverage::Part& p : c.parts) (p.opaque ? opaque : seeThrough).push_back({p.x, p.y, p.w, p.h});
    ASSERT_EQ(opaque.size(), 1u);
    // The see-through quad on top does not break up the opaque part, as blending over opaque
    // pixels leaves them opaque. The part is in the record's own pixels, with y counted from the
    // bottom: counted from the top it would start at 90.
    EXPECT_EQ(opaque[0], (PixelRect{20, 30, 100, 80}));
    // Parts never overlap, and every pixel a quad may touch lies in one.
    std::vector<PixelRect> all = opaque;
    all.insert(all.end(), seeThrough.begin(), seeThrough.end());
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) EXPECT_TRUE(intersect(all[i], all[j]).empty());
    // Because the parts do not overlap, the shared areas can be added up without counting a pixel
    // twice, and a sum equal to the bounds means that no pixel of them is missing. The bounds
    // reach a pixel beyond the quad, so even the opaque one needs see-through parts around it.
    for (const DrawItem& item : f.record.items) {
        const PixelRect b = f.record.itemBounds(item);
        long covered = 0;
        for (const PixelRect& r : all) covered += intersect(r, b).area();
        EXPECT_EQ(covered, b.area());
    }

    Frame whole(50);
    whole.add(upright(0, 0, 50, 50));
    EXPECT_TRUE(coverageOf(whole.record, whole.plan()).opaque);
}

TEST(FramePlan, OnlyAQuadThatShowsItsPictureTexelForTexelOnWholePixelsIsTexelExact) {
    Quad flipped = upright(10, 20, 64, 64);
    // Swapping u between left and right mirrors the picture. Texels still fall one to a pixel, so
    // it stays exact.
    std::swap(flipped.v[0].u, flipped.v[1].u);
    std::swap(flipped.v[2].u, flipped.v[3].u);
    const struct {
        const char* name;
        Quad quad;
        int texture;  // square picture side, 0 for flat colour
        bool exact;
    } cases[] = {
        {"whole picture on whole pixels", upright(10, 20, 64, 64), 64, true},
        {"mirrored", flipped, 64, true},
        {"half a pixel over", upright(10.5f, 20, 64, 64), 64, false},
        {"scaled", upright(10, 20, 96, 96), 64, false},
        {"turned", turned(50, 50, 32, 10), 64, false},
        {"flat colour on whole pixels", upright(3, 4, 17, 9), 0, true},
        {"flat colour off them", upright(3, 4.25f, 17, 9), 0, false},
    };
    // A flat colour has no texels to match, which leaves the corners: 3,4 with a size of 17 x 9 is
    // exact, while y at 4.25 is not. With a picture the size must agree too, so 64 texels over 96
    // pixels fail although the corners are whole.
    for (const auto& c : cases) EXPECT_EQ(texelExact(c.quad, c.texture, c.texture), c.exact) << c.name;
}

}  // namespace
}  // namespace eng::test
