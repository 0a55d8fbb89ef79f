#pragma once
// Pictures made in memory for the benchmarks, so they need no asset build.
#include <cmath>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/base/Paths.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/PngRead.hpp"

namespace eng::bench {

// The frame the game is designed for.
constexpr int kFrameWidth = 768;
constexpr int kFrameHeight = 1024;

// A soft round brush tip of the given diameter, white, premultiplied.
inline Texture* makeBrush(int diameter) {
    std::vector<uint8_t> px(static_cast<size_t>(diameter) * diameter * 4);
    const float r = diameter * 0.5f;
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            float a = d >= 1.f ? 0.f : d < 0.7f ? 1.f : (1.f - d) / 0.3f;
            uint8_t v = static_cast<uint8_t>(a * 255.f);
            uint8_t* p = &px[(static_cast<size_t>(y) * diameter + x) * 4];
            p[0] = p[1] = p[2] = p[3] = v;
        }
    }
    return Texture::createFromPixels(diameter, diameter, px.data());
}

// An opaque picture with soft gradients and a few flat bands, like drawn art.
inline Texture* makePicture(int width, int height, uint8_t hue) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
            bool band = ((x / 37 + y / 53) % 5) == 0;
            p[0] = band ? 250 : static_cast<uint8_t>(hue + x * 90 / width);
            p[1] = band ? 240 : static_cast<uint8_t>(120 + y * 100 / height);
            p[2] = band ? 200 : static_cast<uint8_t>(200 - (x + y) * 80 / (width + height));
            p[3] = 255;
        }
    }
    return Texture::createFromPixels(width, height, px.data());
}

// The game's own picture when the asset build made it, else the stand-in.
inline Texture* gamePictureOr(const std::string& file, Texture* standIn) {
    struct stat st;
    if (::stat(dataPath(file).c_str(), &st) != 0) return standIn;
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!loadImagePremultiplied(dataPath(file), w, h, px)) return standIn;
    Texture* t = Texture::createFromPixels(w, h, px.data());
    return t ? t : standIn;
}

}  // namespace eng::bench
