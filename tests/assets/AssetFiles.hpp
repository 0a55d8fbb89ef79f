#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Access to the built data folder for the asset tests: the manifest, pictures
// decoded to straight-alpha RGBA, and particle property lists.
namespace assets {

// Design size of a full-screen picture; positions are y-up from the bottom left.
constexpr int kDesignW = 768;
constexpr int kDesignH = 1024;

// Full path of a file in the data folder.
std::string dataPath(const std::string& name);
bool exists(const std::string& name);

// Every name of assets/manifest.txt, in file order (comments and blank lines skipped).
const std::vector<std::string>& manifest();

// printf-style pattern with one number, e.g. expand("Dress_%d.png", 3).
std::string expand(const std::string& pattern, int n);

// Starts SDL video-less subsystems, SDL_image, SDL_ttf and SDL_mixer once per process.
void initSdl();

struct Picture {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows top to bottom

    // Channel c (0..3) of pixel (x, y), counting y down from the top; 0 outside.
    uint8_t at(int x, int y, int c) const;
    uint8_t alpha(int x, int y) const { return at(x, y, 3); }
};

// Decodes a picture of the data folder with SDL_image; nothing if it is missing or broken.
std::optional<Picture> loadPicture(const std::string& name);

// Size of a picture, or nothing if it does not load.
std::optional<std::pair<int, int>> pictureSize(const std::string& name);

// An axis-aligned box in design units (y-up).
struct Box {
    double left, bottom, right, top;
    static Box centred(double cx, double cy, double w, double h) {
        return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
    }
    bool overlaps(const Box& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
    bool contains(const Box& o) const {
        return o.left >= left && o.right <= right && o.bottom >= bottom && o.top <= top;
    }
};

// A flat XML property list: key -> value text (true/false as "true"/"false").
struct Plist {
    std::map<std::string, std::string> values;
    std::string error;  // empty when the file parsed
};
Plist readPlist(const std::string& path);

}  // namespace assets
