/*
 * Turns PNG files and raw pixels into GL textures and tracks which of their texels hold anything
 * to draw. A picture asked of the cache usually gets only its header checked; its pixels wait
 * until something asks for the GL name or the coverage, and are then decoded, premultiplied,
 * uploaded and measured in one go. Later drawing into a texture replaces that measurement with a
 * coarser record and a short list of changed areas. Uploads and filter changes act on the bound
 * texture, so binding comes first.
 */
#include "engine/render/Texture.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_opengles2.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/base/Log.hpp"
#include "engine/base/Paths.hpp"
#include "engine/render/PicturePrefetch.hpp"
#include "engine/render/Renderer.hpp"

namespace eng {
namespace {
// Raised before use, so the first texture gets 1 and 0 stands for no texture.
uint64_t g_textureSerials = 0;
// Changes remembered per texture; older ones count as the whole picture.
constexpr size_t kKeptChanges = 64;
}  // namespace

Texture::Texture() : m_serial(++g_textureSerials) {}

// Null pixels are passed on to GL and leave the coverage unknown. The size must be set before
// upload, which takes it from the members.
Texture* Texture::createFromPixels(int width, int height, const uint8_t* rgbaPremultiplied) {
    if (width <= 0 || height <= 0) return nullptr;
    Texture* texture = new Texture();
    texture->m_width = width;
    texture->m_height = height;
    if (!texture->upload(rgbaPremultiplied)) {
        // Deleted directly, as the autorelease pool does not hold it yet.
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

// Makes no GL call: the texture carries its path and size, and m_id stays 0 until readPending
// finds the path set.
Texture* Texture::createPending(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    Texture* texture = new Texture();
    texture->m_width = width;
    texture->m_height = height;
    texture->m_pending = path;
    texture->autorelease();
    return texture;
}

// Creates the GL texture for the size already in the members. m_id is set only after GL has
// accepted the pixels, so a failure leaves it 0 and ready() false.
bool Texture::upload(const uint8_t* rgbaPremultiplied) {
    const int width = m_width, height = m_height;
    if (!Renderer::instance().initGL()) return false;
    GLuint id = 0;
    glGenTextures(1, &id);
    if (!id) return false;
    Renderer::instance().bindTexture(id);
    // Linear matches the initial m_nearestApplied of false. Changing one without the other would
    // make applyFilter skip a switch that is needed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GLES2 samples non-power-of-two textures only with edge clamping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgbaPremultiplied);
    if (glGetError() != GL_NO_ERROR) {
        // The renderer drops the name before GL deletes it, because GL may give the same name to a
        // later texture.
        Renderer::instance().forgetTexture(id);
        glDeleteTextures(1, &id);
        log("cannot create a %dx%d texture", width, height);
        return false;
    }
    m_id = id;
    // Null pixels must not reach measureCoverage: it would report them as known to be empty, while
    // their contents are really undefined.
    if (rgbaPremultiplied) m_coverage = measureCoverage(width, height, rgbaPremultiplied, 16);
    return true;
}

Texture* Texture::createBlank(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    // Real zeros rather than null pixels: the texels are then defined, and the coverage comes out
    // as known with no parts. The cast makes the product size_t, so it cannot overflow int.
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
    // glId() reads a pending file first, so the filter is set on a real texture. The bind is
    // needed because applyFilter changes whichever texture is bound.
    Renderer::instance().bindTexture(glId());
    applyFilter(!smooth);
}

void Texture::applyFilter(bool nearest) const {
    // A texture that is not smooth stays nearest whatever the caller asks; a smooth one follows
    // the caller for this draw.
    nearest = nearest || !m_smooth;
    if (nearest == m_nearestApplied) return;
    GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    m_nearestApplied = nearest;
}

// Known coverage without parts means nothing to draw. From here on markChanged can grow m_inked
// from empty instead of giving up on the coverage.
void Texture::markBlank() {
    m_tracksInk = true;
    m_inked = Rect();
    m_coverage = TextureCoverage();
    m_coverage.known = true;
}

void Texture::markChanged(const Rect& area) {
    ++m_version;
    m_coverage = TextureCoverage();
    if (m_tracksInk) {
        // Rounds outwards to whole texels and clamps to the picture: x from 2.3 to 5.6 becomes 2
        // to 6. An area wholly outside adds no ink but still counts as a version.
        const float x0 = std::max(0.f, std::floor(area.getMinX())), y0 = std::max(0.f, std::floor(area.getMinY()));
        const float x1 = std::min(static_cast<float>(m_width), std::ceil(area.getMaxX()));
        const float y1 = std::min(static_cast<float>(m_height), std::ceil(area.getMaxY()));
        if (x1 > x0 && y1 > y0) m_inked = m_inked.unionWith(Rect(x0, y0, x1 - x0, y1 - y0));
        // Rows as the texture stores them, which is how coverage counts them.
        m_coverage.known = true;
        // One box around all ink so far, marked not opaque, since nothing here tells what was
        // drawn inside it.
        if (!m_inked.isEmpty())
            m_coverage.parts.push_back(TextureCoverage::Part{
                static_cast<int>(m_inked.getMinX()), static_cast<int>(m_inked.getMinY()),
                static_cast<int>(m_inked.size.width), static_cast<int>(m_inked.size.height), false});
    }
    m_changes.push_back(Change{m_version, area});
    if (m_changes.size() > kKeptChanges) m_changes.pop_front();
}

Rect Texture::changedSince(uint32_t version) const {
    const Rect whole(0, 0, static_cast<float>(m_width), static_cast<float>(m_height));
    if (version >= m_version) return Rect();
    // The list must still hold the change right after `version`. With 70 changes, 7 to 70 are
    // kept: asking since 6 joins them all, but asking since 5 needs the lost change 6 and gives
    // the whole picture.
    if (m_changes.empty() || m_changes.front().version > version + 1) return whole;
    Rect changed;
    for (const Change& c : m_changes)
        if (c.version > version) changed = changed.unionWith(c.area);
    return changed;
}

TextureCoverage measureCoverage(int width, int height, const uint8_t* px, int cell) {
    TextureCoverage c;
    c.known = true;
    if (width <= 0 || height <= 0 || !px || cell <= 0) return c;
    enum Kind : uint8_t { kEmpty, kMixed, kOpaque };
    // Rounds up so that a partial cell at the edge counts: 40 texels in cells of 16 make 3
    // columns.
    const int cols = (width + cell - 1) / cell, rows = (height + cell - 1) / cell;
    // Each cell starts as both opaque and empty, and its texels strike out what does not hold. A
    // cell has at least one texel, so both cannot survive; one that loses both is mixed.
    std::vector<uint8_t> opaque(static_cast<size_t>(cols) * rows, 1), empty(opaque.size(), 1);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = px + static_cast<size_t>(y) * width * 4;
        const size_t base = static_cast<size_t>(y / cell) * cols;
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * 4;
            const size_t i = base + static_cast<size_t>(x / cell);
            if (p[3] != 255) opaque[i] = 0;
            // Colour without alpha still counts as ink, because premultiplied blending can add it
            // to what lies below.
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
    // x1 and y1 are exclusive and in cells. Clamping trims the last cell: with width 40 and cell
    // 16, column 2 starts at 32 and is 8 wide, not 16.
    auto close = [&](const Run& r, int y1) {
        TextureCoverage::Part part;
        part.x = r.x0 * cell;
        part.y = r.y0 * cell;
        part.w = std::min(width, r.x1 * cell) - part.x;
        part.h = std::min(height, y1 * cell) - part.y;
        part.opaque = r.kind == kOpaque;
        c.parts.push_back(part);
    };
    // Goes one row past the end, where `runs` stays empty, so every rectangle still open gets
    // closed.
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
        // A matching run takes over the start row of the one above, so the rectangle grows. Two
        // equal rows of cells 0 to 2 open at y0 0, match at row 1 and close at row 2: one part of
        // 32 x 32 texels for cells of 16.
        for (const Run& r : open) {
            auto same = std::find_if(runs.begin(), runs.end(), [&](const Run& n) {
                return n.x0 == r.x0 && n.x1 == r.x1 && n.kind == r.kind;
            });
            if (same != runs.end()) {
                same->y0 = r.y0;
            } else {
                close(r, cy);
            }
        }
        open = std::move(runs);
    }
    return c;
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

namespace {

// Decoding a picture takes several copies of its pixels: a few bytes of file
// can declare gigabytes of them, so the size is checked before decoding.
constexpr png_uint_32 kLargestSide = 4096;

// libpng requires that an error handler does not return. The message goes into the caller's `why`,
// handed over as the error pointer, before the jump back to setjmp.
void readHeaderError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    std::longjmp(png_jmpbuf(png), 1);
}

void readHeaderWarning(png_structp, png_const_charp) {}

// Whether the file is a PNG whose declared size is within the limit, and
// that size; if not, why. libpng reads the header only, up to the first
// pixel data.
bool checkDeclaredSize(const std::string& path, std::string& why, int& width, int& height) {
    if (const char* odd = notAFile(path)) {
        why = odd;
        return false;
    }
    // Closes the file on every return. It is opened before setjmp, so a jump back never skips its
    // construction.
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
    // Errors in the libpng calls below land here, so setjmp has to come before them. A null `info`
    // takes the same way out without reaching setjmp.
    if (!info || setjmp(png_jmpbuf(png))) {
        // libpng keeps the declared size before it judges it, and says only
        // "Invalid IHDR data" of one beyond the limit.
        const png_uint_32 declaredWidth = info ? png_get_image_width(png, info) : 0;
        const png_uint_32 declaredHeight = info ? png_get_image_height(png, info) : 0;
        png_destroy_read_struct(&png, &info, nullptr);
        if (declaredWidth > kLargestSide || declaredHeight > kLargestSide)
            why = std::to_string(declaredWidth) + " x " + std::to_string(declaredHeight) + " pixels, more than " +
                  std::to_string(kLargestSide) + " on a side";
        if (why.empty()) why = "a broken PNG header";
        return false;
    }
    // Must precede png_read_info, which then rejects a header beyond the limit: a side of 4096
    // passes, 4097 does not.
    png_set_user_limits(png, kLargestSide, kLargestSide);
    png_init_io(png, file.get());
    // The signature was already consumed by fread; without this libpng would look for it again and
    // fail.
    png_set_sig_bytes(png, sizeof signature);
    png_read_info(png, info);
    width = static_cast<int>(png_get_image_width(png, info));
    height = static_cast<int>(png_get_image_height(png, info));
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// A picture file as premultiplied RGBA rows (top to bottom) in one surface;
// nullptr (logged) when it cannot be read or declares too many pixels. The
// pixels are premultiplied in place, so a big picture costs one copy of
// itself on the way to the GL.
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
    // RGBA32 means the bytes R, G, B, A in memory on any byte order, which the p[0] to p[3] below
    // and the GL upload rely on.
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
            // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. Alpha 255
            // changes nothing, and alpha 0 yields all zeros, which measureCoverage counts as
            // empty.
            p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
            p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
            p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
        }
    }
    SDL_UnlockSurface(rgba);
    return rgba;
}

// The surface's rows one after another, without the padding of its pitch.
void packedRows(const SDL_Surface* picture, std::vector<uint8_t>& out) {
    const size_t rowBytes = static_cast<size_t>(picture->w) * 4;
    out.resize(rowBytes * static_cast<size_t>(picture->h));
    for (int y = 0; y < picture->h; ++y)
        std::memcpy(out.data() + y * rowBytes, static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch,
                    rowBytes);
}

}  // namespace

void Texture::readFile() const {
    const std::string path = m_pending;
    // Cleared before reading, so a file that fails is not read and logged again at each glId() or
    // coverage() call.
    m_pending.clear();
    Texture& self = const_cast<Texture&>(*this);
    SDL_Surface* picture = loadPremultipliedSurface(path);
    if (!picture) {
        // Nothing to draw: known to be empty.
        m_coverage = TextureCoverage();
        m_coverage.known = true;
        return;
    }
    bool uploaded = false;
    // width() and height() have been answering with the header's size since createPending, so a
    // file that changed meanwhile is refused rather than resizing the texture under its users.
    if (picture->w != m_width || picture->h != m_height) {
        log("cannot load picture \"%s\": its size changed", path.c_str());
    } else if (static_cast<size_t>(picture->pitch) == static_cast<size_t>(picture->w) * 4) {
        uploaded = self.upload(static_cast<const uint8_t*>(picture->pixels));
    } else {
        // GLES2 has no row length setting for uploads, so padded rows must be packed first.
        std::vector<uint8_t> rows;
        packedRows(picture, rows);
        uploaded = self.upload(rows.data());
    }
    SDL_FreeSurface(picture);
    if (!uploaded) log("cannot load picture \"%s\": no texture", path.c_str());
}

Texture* TextureCache::get(const std::string& file) {
    auto it = m_textures.find(file);
    if (it != m_textures.end()) return it->second.get();
    Texture* texture = nullptr;
    PrefetchedPicture ahead;
    // Asked before the disk, so a picture decoded ahead is neither checked nor read again.
    const Prefetched prefetched = takePrefetchedPicture(file, ahead);
    const std::string path = dataPath(file);
    std::string why;
    int width = 0, height = 0;
    if (prefetched == Prefetched::Ready) {
        // Decoded already, while the window was made: uploaded at once.
        texture = Texture::createFromPixels(ahead.width, ahead.height, ahead.pixels.data());
        if (!texture) log("cannot load picture \"%s\": no texture", file.c_str());
    } else if (prefetched == Prefetched::Failed) {
        // Logged where it was decoded.
    } else if (!checkDeclaredSize(path, why, width, height)) {
        log("cannot load picture \"%s\": %s", path.c_str(), why.c_str());
    } else {
        texture = Texture::createPending(path, width, height);
    }
    // A failure is remembered too, so the file is reported once.
    m_textures.emplace(file, RefPtr<Texture>(texture));
    return texture;
}

// A count of 1 is the cache's own reference. Autoreleased references count too until the pool
// drains, which is why Director::step drains it before calling this.
void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A failure stays, so that the file is still reported only once.
        if (it->second && it->second->getReferenceCount() == 1)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::letGoIfUnused(const Texture* texture) {
    if (!texture || texture->getReferenceCount() != 1) return;
    // The map is keyed by file name, so finding a texture means a search; the count test above
    // spares it for pictures still in use. A texture that did not come from the cache is simply
    // not found.
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second.get() == texture) {
            m_textures.erase(it);
            return;
        }
    }
}

// Textures held elsewhere live on. Remembered failures go too, so those files are tried, and
// logged, again.
void TextureCache::clear() { m_textures.clear(); }

bool loadImagePremultiplied(const std::string& path, int& width, int& height,
                            std::vector<uint8_t>& pixels) {
    SDL_Surface* picture = loadPremultipliedSurface(path);
    // On failure the caller's width, height and pixels stay untouched.
    if (!picture) return false;
    width = picture->w;
    height = picture->h;
    packedRows(picture, pixels);
    SDL_FreeSurface(picture);
    return true;
}

}  // namespace eng
