#pragma once
// A picture in memory, and writing it as a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // straight (not premultiplied) RGBA, rows top to bottom
};

// Writes a PNG with alpha through a temporary file of its own, flushed to
// disk and renamed over path, so a reader never sees half a picture, even
// with another program saving to the same path; what this save wrote stays
// readable through ownCopy(path) after another program saved there. Returns
// false (and logs why) on failure and when path is something other than a
// regular file (left as it is).
bool savePng(const std::string& path, const Image& image);

}  // namespace eng
