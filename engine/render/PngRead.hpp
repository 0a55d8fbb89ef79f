#pragma once
// Reading PNG files for textures: premultiplied RGBA rows (top to bottom).
// Decoding a picture takes several copies of its pixels and a few bytes of
// file can declare gigabytes of them, so the size is checked before
// decoding: other files than PNG (on the page: than WebP, its only
// pictures), and pictures that declare more than 4096 pixels on a side, are
// refused before anything is decoded.
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace eng {

// Whether the file is a PNG whose declared size is within the limit, and
// that size; if not, why. libpng reads the header only, up to the first
// pixel data.
bool checkDeclaredSize(const std::string& path, std::string& why, int& width, int& height);
// A picture file as premultiplied RGBA rows in one surface; nullptr (logged,
// naming the file) when it cannot be read or declares too many pixels. The
// pixels are premultiplied in place, so a big picture costs one copy of
// itself on the way to the GL.
SDL_Surface* loadPremultipliedSurface(const std::string& path);
// The surface's rows one after another, without the padding of its pitch.
void packedRows(const SDL_Surface* picture, std::vector<uint8_t>& out);
// The same as packed rows (false, logged, when the file is refused).
bool loadImagePremultiplied(const std::string& path, int& width, int& height, std::vector<uint8_t>& pixels);

}  // namespace eng
