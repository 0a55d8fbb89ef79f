#pragma once
// Pictures decoded ahead, on a thread of their own, so that the first scene
// finds them ready while the window is still being made. TextureCache::get
// takes a prefetched picture instead of reading the file again.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Starts decoding these pictures (bare file names in the data folder) as
// loadImagePremultiplied does; a broken file is logged from that thread.
// Where there are no threads (a page) it does nothing.
void prefetchPictures(const std::vector<std::string>& files);

struct PrefetchedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // premultiplied RGBA rows, top to bottom
};

enum class Prefetched { No, Ready, Failed };
// A prefetched file's picture, waiting for it if it is still being decoded;
// each is handed out once. Failed: it could not be decoded (already logged).
Prefetched takePrefetchedPicture(const std::string& file, PrefetchedPicture& out);

}  // namespace eng
