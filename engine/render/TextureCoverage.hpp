#pragma once
// Where a picture has pixels, measured once when it is uploaded, so that
// the renderer can skip what it hides and what is transparent.
#include <cstdint>
#include <vector>

namespace eng {

// Where a picture has pixels: its texels sorted into rectangles that are
// fully opaque or partly see-through; texels that are fully transparent
// (all four channels 0) belong to none. Texel rows count from the top.
struct TextureCoverage {
    struct Part {
        int x = 0, y = 0, w = 0, h = 0;
        bool opaque = false;
    };
    bool known = false;   // false: nothing is known (a picture drawn into)
    bool opaque = false;  // every texel has alpha 255
    std::vector<Part> parts;
};

// The coverage of premultiplied RGBA pixels (rows top to bottom) in cells of
// `cell` texels, neighbouring cells of one kind merged into rectangles.
TextureCoverage measureCoverage(int width, int height, const uint8_t* rgbaPremultiplied, int cell);

}  // namespace eng
