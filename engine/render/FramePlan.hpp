#pragma once
// How a recorded frame is drawn, worked out before any GL call: plain
// geometry over the frame's quads and the rectangles of their pictures.
// Opaque pictures hide what was drawn before them (covers: upright pixel
// rectangles, and turned pictures); a picture whose texels land one to one
// on pixels is drawn in pieces, its transparent parts left out and its
// opaque ones without blending; a filtered picture's solid middle is drawn
// without blending too.
#include <cstddef>
#include <vector>

#include "engine/base/Math.hpp"
#include "engine/render/FrameRecord.hpp"
#include "engine/render/TextureCoverage.hpp"

namespace eng {

// What planning knows of the picture a recorded quad shows; without a
// coverage the quad is flat colour (or its picture went during the frame).
struct PlanPicture {
    int width = 0;
    int height = 0;
    const TextureCoverage* coverage = nullptr;
};

// Cutting pictures around opaque ones pays only for pieces of some size.
constexpr long kMinCoverArea = 32 * 32;

struct FramePlan {
    // How one recorded quad is drawn.
    struct Item {
        // Its texels land one to one on pixels: sampled the same nearest.
        bool nearest = false;
        // Opaque where the picture is: drawn without blending there.
        bool opaqueColour = false;
        // Texel-exact and axis-aligned: drawn piece by piece, transparent parts
        // left out and parts hidden behind later opaque pictures cut away.
        bool pieces = false;
        PixelRect bounds;
        // A filtered picture's solid middle (of a turned one, the upright
        // rectangle inside it): the pixels whose every sample falls on opaque
        // texels, drawn without blending (empty: drawn whole).
        PixelRect solid;
        // World -> texture mapping of an axis-aligned quad, per axis in pixels.
        float px0 = 0, px1 = 0, py0 = 0, py2 = 0;
        struct Part {
            PixelRect rect;
            bool opaque;
        };
        std::vector<Part> parts;
    };
    // Pixels certainly overwritten by an opaque quad, and by which item.
    struct Cover {
        PixelRect rect;
        size_t item;
    };
    // The same for an opaque picture that is turned: the pixels inside this
    // parallelogram (framebuffer pixels, corners in order around it).
    struct TurnedCover {
        Vec2 corners[4];
        size_t item;
    };

    std::vector<Item> items;
    std::vector<Cover> covers;  // by item, then largest first
    std::vector<TurnedCover> turnedCovers;  // by item
};

// pictures[i] tells what is known of the picture of record.items[i].
FramePlan planFrame(const FrameRecord& record, const std::vector<PlanPicture>& pictures);

// Cuts away from pieces (inside area) what opaque pictures drawn after item
// hide; false when nothing is left.
bool cutHidden(const FramePlan& plan, size_t item, const PixelRect& area, std::vector<PixelRect>& pieces);
// Whether item i lies wholly inside a turned opaque picture drawn after it
// (a pixel in from its edges: the quad's own pixels reach half a pixel out).
bool hiddenByTurned(const FramePlan& plan, const FrameRecord& record, size_t i);
// The part of a piecewise item's quad that covers the pixels r.
Quad pieceQuad(const FrameRecord& record, const DrawItem& item, const FramePlan::Item& p, const PixelRect& r);

// The rectangles to redraw for pixels that changed inside `rects`: as few
// passes as pay for themselves, a pass costing as much as redrawing
// kPassPixels pixels, so that rectangles far apart (petals spread over the
// screen) stay apart and ones that mostly overlap become one; at most
// kMostPasses of them (they may overlap a little), and the whole frame when
// they would cover most of it.
constexpr long kPassPixels = 64 * 64;
constexpr size_t kMostPasses = 24;
// More changed rectangles than this are first joined with their neighbours.
constexpr size_t kMostCandidates = 96;
std::vector<PixelRect> planDamage(std::vector<PixelRect> rects, const PixelRect& whole);

// The largest rectangle inside the union of rects.
PixelRect largestInside(const std::vector<PixelRect>& rects);
// What drawing an "over" record onto transparent pixels leaves there, as
// the coverage of the picture it makes (rows counted from the bottom, as
// the framebuffer holds them): the largest rectangle it certainly makes
// opaque (inside the union of its opaque parts), and see-through parts
// around it holding every pixel it may touch.
TextureCoverage coverageOf(const FrameRecord& record, const FramePlan& plan);
// Whether a quad shows its picture texel for pixel on whole pixels of the
// coordinates it is given in (unturned, unscaled; flat colour: on whole
// pixels), so that drawing it into a picture and that picture at the quad's
// place samples the same texels as drawing the quad itself.
bool texelExact(const Quad& q, int textureWidth, int textureHeight);

// A big picture whose texels land one to one on the target's pixels
// (unrotated, unscaled, on whole pixels) samples the same with nearest
// filtering, which a software rasteriser draws far faster; sx and sy are the
// target's pixels per world unit.
bool isPixelExact(const Quad& q, int textureWidth, int textureHeight, float sx, float sy);
bool allWhite(const Quad& q);
bool allOpaqueColour(const Quad& q);
// Premultiplied "over": an opaque texel replaces the target, as it does with
// blending off.
bool overBlend(const BlendFunc& b);

}  // namespace eng
