#pragma once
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

}  // namespace eng
