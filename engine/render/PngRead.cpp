#include "engine/render/PngRead.hpp"

#include <SDL.h>
#include <SDL_image.h>
#ifdef TOYPHONE_WEBP
#include <webp/decode.h>
#else
#include <png.h>
#endif

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/base/Log.hpp"
#include "engine/base/Paths.hpp"

namespace eng {
namespace {

// Decoding a picture takes several copies of its pixels: a few bytes of file
// can declare gigabytes of them, so the size is checked before decoding.
constexpr unsigned kLargestSide = 4096;

std::string tooLarge(unsigned width, unsigned height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
           std::to_string(kLargestSide) + " on a side";
}

#ifndef TOYPHONE_WEBP
// What libpng made of a file's header: the size it declares, and its
// message when it refused it.
struct Header {
    png_uint_32 width = 0, height = 0;
    char error[160] = "";
};

void readHeaderError(png_structp png, png_const_charp message) {
    auto* header = static_cast<Header*>(png_get_error_ptr(png));
    std::snprintf(header->error, sizeof header->error, "%s", message);
    std::longjmp(png_jmpbuf(png), 1);
}

void readHeaderWarning(png_structp, png_const_charp) {}

// Reads the header after the signature up to the first pixel data; false
// when libpng refused it. Nothing but plain data lives across its setjmp.
bool readHeader(FILE* file, Header& header) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &header, readHeaderError, readHeaderWarning);
    if (!png) {
        std::snprintf(header.error, sizeof header.error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        // libpng keeps the declared size before it judges it, and says only
        // "Invalid IHDR data" of one beyond the limit.
        if (info) {
            header.width = png_get_image_width(png, info);
            header.height = png_get_image_height(png, info);
        }
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_user_limits(png, kLargestSide, kLargestSide);
    png_init_io(png, file);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}
#endif

}  // namespace

bool checkDeclaredSize(const std::string& path, std::string& why, int& width, int& height) {
    if (const char* odd = notAFile(path)) {
        why = odd;
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        why = std::strerror(errno);
        return false;
    }
#ifdef TOYPHONE_WEBP
    // The page's pictures are WebP under the same names (and the page reads
    // no other): libwebp reads the size from the first 30 bytes.
    uint8_t header[32] = {};
    const size_t got = std::fread(header, 1, sizeof header, file.get());
    if (got < 12 || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WEBP", 4) != 0) {
        why = "not a WebP picture";
        return false;
    }
    if (!WebPGetInfo(header, got, &width, &height)) {
        why = "a broken WebP header";
        return false;
    }
    if (width > static_cast<int>(kLargestSide) || height > static_cast<int>(kLargestSide)) {
        why = tooLarge(static_cast<unsigned>(width), static_cast<unsigned>(height));
        return false;
    }
    return true;
#else
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        why = "not a PNG picture";
        return false;
    }
    Header declared;
    if (!readHeader(file.get(), declared)) {
        if (declared.width > kLargestSide || declared.height > kLargestSide)
            why = tooLarge(declared.width, declared.height);
        else
            why = declared.error[0] ? declared.error : "a broken PNG header";
        return false;
    }
    width = static_cast<int>(declared.width);
    height = static_cast<int>(declared.height);
    return true;
#endif
}

SDL_Surface* loadPremultipliedSurface(const std::string& path) {
    std::string why;
    int width = 0, height = 0;
    if (!checkDeclaredSize(path, why, width, height)) {
        log("cannot load picture \"%s\": %s", path.c_str(), why.c_str());
        return nullptr;
    }
    SDL_Surface* rgba = IMG_Load(path.c_str());
    if (!rgba) {
        log("cannot load picture \"%s\": %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    if (rgba->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rgba);
        if (!converted) {
            log("cannot load picture \"%s\": %s", path.c_str(), SDL_GetError());
            return nullptr;
        }
        rgba = converted;
    }
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        uint8_t* row = static_cast<uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            uint8_t* p = row + static_cast<size_t>(x) * 4;
            const unsigned a = p[3];
            p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
            p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
            p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
        }
    }
    SDL_UnlockSurface(rgba);
    return rgba;
}

void packedRows(const SDL_Surface* picture, std::vector<uint8_t>& out) {
    const size_t rowBytes = static_cast<size_t>(picture->w) * 4;
    out.resize(rowBytes * static_cast<size_t>(picture->h));
    for (int y = 0; y < picture->h; ++y)
        std::memcpy(out.data() + y * rowBytes, static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch,
                    rowBytes);
}

bool loadImagePremultiplied(const std::string& path, int& width, int& height,
                            std::vector<uint8_t>& pixels) {
    SDL_Surface* picture = loadPremultipliedSurface(path);
    if (!picture) return false;
    width = picture->w;
    height = picture->h;
    packedRows(picture, pixels);
    SDL_FreeSurface(picture);
    return true;
}

}  // namespace eng
