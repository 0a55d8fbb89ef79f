/*
 * Reduces a premultiplied RGBA picture to rectangles that are opaque or mixed, leaving empty areas
 * out. One pass over the pixels classifies the square cells of a grid; a second joins equal
 * neighbours in a row into runs and stacks identical runs of successive rows. Part sizes are
 * multiples of the cell except where the picture's edge cuts them.
 */
#include "engine/render/TextureCoverage.hpp"

#include <algorithm>
#include <cstddef>

namespace eng {

TextureCoverage measureCoverage(int width, int height, const uint8_t* px, int cell) {
    TextureCoverage c;
    c.known = true;
    if (width <= 0 || height <= 0 || !px || cell <= 0) return c;
    enum Kind : uint8_t { kEmpty, kMixed, kOpaque };
    // Rounded up so that the edge gets a cell: 40 pixels at cell 16 make 3 columns, the last 8
    // wide.
    const int cols = (width + cell - 1) / cell, rows = (height + cell - 1) / cell;
    std::vector<uint8_t> opaque(static_cast<size_t>(cols) * rows, 1), empty(opaque.size(), 1);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = px + static_cast<size_t>(y) * width * 4;
        const size_t base = static_cast<size_t>(y / cell) * cols;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * 4;
            const size_t i = base + static_cast<size_t>(x / cell);
            if (p[3] != 255) opaque[i] = 0;
            // Colour counts as well as alpha: a premultiplied pixel with alpha 0 can still add
            // light.
            if ((p[0] | p[1] | p[2] | p[3]) != 0) empty[i] = 0;
        }
    }
    c.opaque = std::all_of(opaque.begin(), opaque.end(), [](uint8_t o) { return o != 0; });
    // Runs of one kind along each row of cells, stacked into rectangles with
    // the runs of the rows below that match them exactly.
    struct Run {
        int x0, x1;
        Kind kind;
        int y0;
    };
    std::vector<Run> open;
    auto close = [&](const Run& r, int y1) {
        TextureCoverage::Part part;
        part.x = r.x0 * cell;
        part.y = r.y0 * cell;
        part.w = std::min(width, r.x1 * cell) - part.x;
        part.h = std::min(height, y1 * cell) - part.y;
        part.opaque = r.kind == kOpaque;
        c.parts.push_back(part);
    };
    // The extra step at cy == rows finds no runs and so closes whatever is still open.
    for (int cy = 0; cy <= rows; ++cy) {
        std::vector<Run> runs;
        for (int cx = 0; cy < rows && cx < cols;) {
            const size_t i = static_cast<size_t>(cy) * cols + cx;
            const Kind kind = opaque[i] ? kOpaque : empty[i] ? kEmpty : kMixed;
            int end = cx + 1;
            while (end < cols) {
                const size_t j = static_cast<size_t>(cy) * cols + end;
                if ((opaque[j] ? kOpaque : empty[j] ? kEmpty : kMixed) != kind) break;
                ++end;
            }
            if (kind != kEmpty) runs.push_back(Run{cx, end, kind, cy});
            cx = end;
        }
        for (const Run& r : open) {
            auto same = std::find_if(runs.begin(), runs.end(), [&](const Run& n) {
                return n.x0 == r.x0 && n.x1 == r.x1 && n.kind == r.kind;
            });
            if (same != runs.end()) {
                // The run takes over the older start row, so a block in rows 0 and 1 closes at row
                // 2 with height 32 for cell 16.
                same->y0 = r.y0;
            } else {
                close(r, cy);
            }
        }
        open = std::move(runs);
    }
    return c;
}

}  // namespace eng
