#include "engine/render/Texture.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_opengles2.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/Log.hpp"
#include "engine/platform/Paths.hpp"
#include "engine/render/Renderer.hpp"

namespace eng {

Texture* Texture::createFromPixels(int width, int height, const uint8_t* rgbaPremultiplied) {
    if (width <= 0 || height <= 0) return nullptr;
    if (!Renderer::instance().initGL()) return nullptr;
    GLuint id = 0;
    glGenTextures(1, &id);
    if (!id) return nullptr;
    Renderer::instance().bindTexture(id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GLES2 samples non-power-of-two textures only with edge clamping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgbaPremultiplied);
    if (glGetError() != GL_NO_ERROR) {
        Renderer::instance().forgetTexture(id);
        glDeleteTextures(1, &id);
        log("cannot create a %dx%d texture", width, height);
        return nullptr;
    }
    Texture* texture = new Texture();
    texture->m_id = id;
    texture->m_width = width;
    texture->m_height = height;
    texture->autorelease();
    return texture;
}

Texture* Texture::createBlank(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    std::vector<uint8_t> transparent(static_cast<size_t>(width) * height * 4, 0);
    return createFromPixels(width, height, transparent.data());
}

Texture::~Texture() {
    if (m_id) {
        Renderer::instance().forgetTexture(m_id);
        GLuint id = m_id;
        glDeleteTextures(1, &id);
    }
}

void Texture::setSmooth(bool smooth) {
    m_smooth = smooth;
    Renderer::instance().bindTexture(m_id);
    applyFilter(!smooth);
}

void Texture::applyFilter(bool nearest) const {
    nearest = nearest || !m_smooth;
    if (nearest == m_nearestApplied) return;
    GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    m_nearestApplied = nearest;
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::get(const std::string& file) {
    auto it = m_textures.find(file);
    if (it != m_textures.end()) return it->second.get();
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    Texture* texture = nullptr;
    if (loadImagePremultiplied(dataPath(file), width, height, pixels)) {
        texture = Texture::createFromPixels(width, height, pixels.data());
        if (!texture) log("cannot load picture \"%s\": no texture", file.c_str());
    }
    // A failure is remembered too, so the file is reported once.
    m_textures.emplace(file, RefPtr<Texture>(texture));
    return texture;
}

void TextureCache::clear() { m_textures.clear(); }

namespace {

// Decoding a picture takes several copies of its pixels: a few bytes of file
// can declare gigabytes of them, so the size is checked before decoding.
constexpr png_uint_32 kLargestSide = 4096;

void readHeaderError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    std::longjmp(png_jmpbuf(png), 1);
}

void readHeaderWarning(png_structp, png_const_charp) {}

// Whether the file is a PNG whose declared size is within the limit; if not,
// why. libpng reads the header only, up to the first pixel data.
bool checkDeclaredSize(const std::string& path, std::string& why) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        why = std::strerror(errno);
        return false;
    }
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        why = "not a PNG picture";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &why, readHeaderError, readHeaderWarning);
    if (!png) {
        why = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (why.empty()) why = "a broken PNG header";
        return false;
    }
    png_set_user_limits(png, kLargestSide, kLargestSide);
    png_init_io(png, file.get());
    png_set_sig_bytes(png, sizeof signature);
    png_read_info(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool loadImagePremultiplied(const std::string& path, int& width, int& height,
                            std::vector<uint8_t>& pixels) {
    std::string why;
    if (!checkDeclaredSize(path, why)) {
        log("cannot load picture \"%s\": %s", path.c_str(), why.c_str());
        return false;
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log("cannot load picture \"%s\": %s", path.c_str(), IMG_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log("cannot load picture \"%s\": %s", path.c_str(), SDL_GetError());
        return false;
    }
    width = rgba->w;
    height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    pixels.resize(rowBytes * static_cast<size_t>(height));
    SDL_LockSurface(rgba);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        uint8_t* dst = pixels.data() + static_cast<size_t>(y) * rowBytes;
        for (size_t i = 0; i < rowBytes; i += 4) {
            unsigned a = src[i + 3];
            dst[i + 0] = static_cast<uint8_t>((src[i + 0] * a + 127) / 255);
            dst[i + 1] = static_cast<uint8_t>((src[i + 1] * a + 127) / 255);
            dst[i + 2] = static_cast<uint8_t>((src[i + 2] * a + 127) / 255);
            dst[i + 3] = static_cast<uint8_t>(a);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace eng
