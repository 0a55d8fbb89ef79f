/*
 * Checks that puzzle pieces put down at fixed places give the same image as the finished picture.
 * draw paints the whole picture and the pieces onto separate canvases with the same bilinear
 * sampling, and the test then compares the canvases pixel by pixel. Colours are premultiplied from
 * texel onwards, so blending and comparing treat the four channels alike. A puzzle with a picture
 * that does not load is skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "assets/AssetFiles.hpp"

using namespace assets;

namespace {

using Rgba = std::array<float, 4>;  // premultiplied, 0..255

// A screen-sized premultiplied canvas in y-down pixels.
struct Canvas {
    int w = kDesignW, h = kDesignH;
    std::vector<Rgba> px = std::vector<Rgba>(size_t(kDesignW) * kDesignH, Rgba{0, 0, 0, 0});
    Rgba& at(int x, int y) { return px[size_t(y) * w + x]; }
    // Transparent outside, so the 3 x 3 comparison can reach past the canvas edge.
    Rgba get(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0, 0};
        return px[size_t(y) * w + x];
    }
};

Rgba texel(const Picture& p, int x, int y) {
    const float a = p.alpha(x, y) / 255.0f;
    // A colour value of 200 at alpha 51 becomes 40. Outside the picture all four are 0, which lets
    // edges blend into nothing.
    return {p.at(x, y, 0) * a, p.at(x, y, 1) * a, p.at(x, y, 2) * a, float(p.alpha(x, y))};
}

// Draws p unscaled with its centre at design point (cx, cy), bilinear as a GPU samples a
// sprite at a subpixel place, blended "over".
void draw(Canvas& c, const Picture& p, double cx, double cy) {
    const double left = cx - p.w / 2.0;
    // Turns the y-up centre into a y-down top edge: a picture 100 high centred at y 512 starts at
    // 1024 - 562 = 462.
    const double top = kDesignH - (cy + p.h / 2.0);
    for (int y = std::max(0, int(std::floor(top)) - 1); y < std::min(c.h, int(std::ceil(top + p.h)) + 1); ++y)
        for (int x = std::max(0, int(std::floor(left)) - 1); x < std::min(c.w, int(std::ceil(left + p.w)) + 1); ++x) {
            // u and v count from the centre of the first texel. With left = 10.25, pixel 10 gives
            // u = -0.25, so x0 = -1 and fx = 0.75: three quarters of texel 0 and a quarter of the
            // empty space beside it.
            const double u = x + 0.5 - left - 0.5, v = y + 0.5 - top - 0.5;
            const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
            const float fx = float(u - x0), fy = float(v - y0);
            const Rgba s00 = texel(p, x0, y0), s10 = texel(p, x0 + 1, y0);
            const Rgba s01 = texel(p, x0, y0 + 1), s11 = texel(p, x0 + 1, y0 + 1);
            Rgba s;
            for (int k = 0; k < 4; ++k)
                s[k] = (s00[k] * (1 - fx) + s10[k] * fx) * (1 - fy) + (s01[k] * (1 - fx) + s11[k] * fx) * fy;
            Rgba& d = c.at(x, y);
            // Source alpha 51 leaves 0.8 of what is already there, 255 leaves nothing.
            const float keep = 1 - s[3] / 255.0f;
            for (int k = 0; k < 4; ++k) d[k] = s[k] + d[k] * keep;
        }
}

// Piece centres in y-up design units, top row first, left to right; piece k uses entry k - 1.
const std::pair<double, double> kPlaces[12] = {
    {225.26, 697.61}, {322.1, 670.66}, {442.9, 694.62}, {561.71, 668.66},
    {202.3, 536.88},  {320.1, 536.88}, {442.9, 536.88}, {540.74, 538.87},
    {225.26, 380.13}, {323.1, 409.09}, {443.9, 381.13}, {559.71, 409.09},
};

}  // namespace

// Each puzzle's twelve pieces, unscaled at their board places, rebuild the finished
// picture at (W/2, H/2 + 27): every pixel lies within the range of the finished picture's
// 3 x 3 neighbourhood, give or take antialiasing.
TEST(JigsawAssembly, PiecesAtTheirPlacesRebuildTheFinishedPicture) {
    constexpr float kTolerance = 40;  // of 255, premultiplied
    for (int p = 1; p <= 6; ++p) {
        SCOPED_TRACE("puzzle " + std::to_string(p));
        const auto whole = loadPicture(expand("Jigsaw_%d.png", p));
        if (!whole) continue;  // reported by the manifest test
        Canvas finished, assembled;
        draw(finished, *whole, kDesignW / 2.0, kDesignH / 2.0 + 27);
        bool allPieces = true;
        for (int k = 1; k <= 12; ++k) {
            const auto piece = loadPicture("jigsaw_" + std::to_string(p) + "_" + std::to_string(k) + ".png");
            if (!piece) {
                allPieces = false;
                break;
            }
            draw(assembled, *piece, kPlaces[k - 1].first, kPlaces[k - 1].second);
        }
        if (!allPieces) continue;
        long bad = 0;
        float worst = 0;
        int worstX = 0, worstY = 0;
        for (int y = 0; y < finished.h; ++y)
            for (int x = 0; x < finished.w; ++x) {
                const Rgba a = assembled.get(x, y);
                float dev = 0;
                for (int k = 0; k < 4; ++k) {
                    float lo = 1e9f, hi = -1e9f;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const float f = finished.get(x + dx, y + dy)[k];
                            lo = std::min(lo, f);
                            hi = std::max(hi, f);
                        }
                    // Stays 0 inside the range. For a range of 100 to 140, a value of 190 deviates
                    // by 50 and counts as bad, while 170 deviates by 30 and passes.
                    dev = std::max({dev, lo - a[k], a[k] - hi});
                }
                if (dev > kTolerance) ++bad;
                if (dev > worst) {
                    worst = dev;
                    worstX = x;
                    worstY = y;
                }
            }
        EXPECT_EQ(bad, 0) << bad << " pixels differ; worst by " << worst << " at design (" << worstX << ", "
                          << kDesignH - worstY << ")";
    }
}
