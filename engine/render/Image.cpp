#include "engine/render/Image.hpp"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.hpp"
#include "engine/base/PendingFile.hpp"

namespace eng {
namespace {

void writePngError(png_structp png, png_const_charp message) {
    const std::string* path = static_cast<const std::string*>(png_get_error_ptr(png));
    log("cannot save \"%s\": %s", path->c_str(), message);
    std::longjmp(png_jmpbuf(png), 1);
}

void writePngWarning(png_structp, png_const_charp) {}

// The libpng part of savePng; false when libpng or the disk fails.
bool encodePng(FILE* file, const Image& image, const std::string& path) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING,
                                              const_cast<std::string*>(&path), writePngError,
                                              writePngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(image.rgba.data() + static_cast<size_t>(y) * image.width * 4);
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Speed over size: the fastest zlib level and no row filter. Drawn art is
    // mostly flat colour, which deflate packs well unfiltered (a 768 x 1024
    // screen comes out near 100-250 kB instead of 3 MB).
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool savePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        log("cannot save \"%s\": the picture is empty", path.c_str());
        return false;
    }
    auto failed = [&path](const char* why) {
        log("cannot save \"%s\": %s", path.c_str(), why);
        return false;
    };
    // A temporary file of this save alone, in the same folder so that the
    // rename is atomic: another copy of the game saving at the same time
    // never renames a file that is still being written.
    PendingFile pending;
    std::string why;
    if (!pending.create(path, why)) return failed(why.c_str());
    // stdio gets a descriptor of its own: the pending file keeps its lock until it is in place.
    const int fd = ::dup(pending.fd());
    FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (!file) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        return failed(std::strerror(err));
    }
    bool ok = encodePng(file, image, path);
    if (ok && (std::fflush(file) != 0 || std::ferror(file))) ok = failed(std::strerror(errno));
    if (std::fclose(file) != 0 && ok) ok = failed(std::strerror(errno));
    if (ok && !pending.replace(path, why)) ok = failed(why.c_str());
    return ok;
}

}  // namespace eng
