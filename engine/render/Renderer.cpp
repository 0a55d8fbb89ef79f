#include "engine/render/Renderer.hpp"

#include <SDL.h>
#include <SDL_opengles2.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.hpp"
#include "engine/render/Texture.hpp"

#ifndef NDEBUG
#define GL_CHECK(call)            \
    do {                          \
        call;                     \
        checkGlError(#call);      \
    } while (0)
#else
#define GL_CHECK(call) call
#endif

namespace eng {
namespace {

#ifndef NDEBUG
void checkGlError(const char* what) {
    for (GLenum err = glGetError(); err != GL_NO_ERROR; err = glGetError()) {
        log("GL error 0x%04x after %s", err, what);
    }
}
#endif

const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// 16-bit indices: 4 vertices per quad must stay below 65536.
constexpr size_t kMaxQuadsPerBatch = 8192;

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// One level of the target stack: where drawing goes and how the world maps onto it.
struct Target {
    GLuint framebuffer = 0;
    // Where the target's pixels start in its framebuffer (a letterboxed screen).
    int originX = 0;
    int originY = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    float worldWidth = 1.f;
    float worldHeight = 1.f;
    std::vector<PixelRect> scissors;
};

struct State {
    SDL_GLContext context = nullptr;
    GLuint program = 0;
    GLint projectionLoc = -1;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint whiteTexture = 0;

    std::vector<QuadVertex> vertices;
    GLuint batchTexture = 0;
    const Texture* batchTextureObject = nullptr;
    bool batchNearest = false;
    BlendFunc batchBlend;

    std::vector<Target> targets;
    uint32_t drawCalls = 0;

    // What GL currently has set; -1 / invalid values force the next call.
    GLuint boundTexture = ~0u;
    GLuint boundFramebuffer = ~0u;
    BlendFunc appliedBlend{~0u, ~0u};
    int scissorOn = -1;
    PixelRect appliedScissor{-1, -1, -1, -1};
    PixelRect appliedViewport{-1, -1, -1, -1};
    float appliedProjection[4] = {0, 0, 0, 0};
};

// Never destroyed: textures held by other statics may die after it at exit.
State& state() {
    static State* s = new State();
    return *s;
}

void invalidateCache(State& s) {
    s.boundTexture = ~0u;
    s.boundFramebuffer = ~0u;
    s.appliedBlend = BlendFunc{~0u, ~0u};
    s.scissorOn = -1;
    s.appliedScissor = PixelRect{-1, -1, -1, -1};
    s.appliedViewport = PixelRect{-1, -1, -1, -1};
    std::fill(std::begin(s.appliedProjection), std::end(s.appliedProjection), 0.f);
}

GLuint compileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {0};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        log("shader does not compile: %s", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void bindFramebuffer(State& s, GLuint fbo) {
    if (s.boundFramebuffer == fbo) return;
    GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, fbo));
    s.boundFramebuffer = fbo;
}

void applyBlend(State& s, const BlendFunc& blend) {
    if (s.appliedBlend == blend) return;
    GL_CHECK(glBlendFunc(blend.src, blend.dst));
    s.appliedBlend = blend;
}

// Makes GL match the top of the target stack: framebuffer, viewport, projection, scissor.
void applyTarget(State& s) {
    if (s.targets.empty()) return;
    const Target& t = s.targets.back();
    bindFramebuffer(s, t.framebuffer);
    PixelRect vp{t.originX, t.originY, t.pixelWidth, t.pixelHeight};
    if (std::memcmp(&vp, &s.appliedViewport, sizeof vp) != 0) {
        GL_CHECK(glViewport(vp.x, vp.y, vp.w, vp.h));
        s.appliedViewport = vp;
    }
    // World 0..w maps onto clip space -1..1 (both axes, y up).
    float proj[4] = {2.f / t.worldWidth, 2.f / t.worldHeight, -1.f, -1.f};
    if (std::memcmp(proj, s.appliedProjection, sizeof proj) != 0) {
        GL_CHECK(glUniform4fv(s.projectionLoc, 1, proj));
        std::copy(std::begin(proj), std::end(proj), s.appliedProjection);
    }
    int wantOn = t.scissors.empty() ? 0 : 1;
    if (wantOn != s.scissorOn) {
        if (wantOn) {
            GL_CHECK(glEnable(GL_SCISSOR_TEST));
        } else {
            GL_CHECK(glDisable(GL_SCISSOR_TEST));
        }
        s.scissorOn = wantOn;
    }
    if (wantOn) {
        const PixelRect& r = t.scissors.back();
        if (std::memcmp(&r, &s.appliedScissor, sizeof r) != 0) {
            GL_CHECK(glScissor(r.x, r.y, r.w, r.h));
            s.appliedScissor = r;
        }
    }
}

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

Renderer& Renderer::instance() {
    static Renderer renderer;
    return renderer;
}

bool Renderer::initGL() {
    State& s = state();
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    if (!current) {
        log("renderer: no current GL context");
        return false;
    }
    if (s.program && s.context == current) return true;
    // A new context: objects of the old one are gone with it.
    s.program = 0;
    s.vertices.clear();
    s.targets.clear();
    invalidateCache(s);

    GLuint vs = compileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char info[512] = {0};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        log("shader program does not link: %s", info);
        glDeleteProgram(program);
        return false;
    }
    s.program = program;
    s.context = current;
    GL_CHECK(glUseProgram(program));
    s.projectionLoc = glGetUniformLocation(program, "u_projection");
    GL_CHECK(glUniform1i(glGetUniformLocation(program, "u_texture"), 0));

    std::vector<GLushort> indices(kMaxQuadsPerBatch * 6);
    for (size_t q = 0; q < kMaxQuadsPerBatch; ++q) {
        GLushort base = static_cast<GLushort>(q * 4);
        // Corner order bottom-left, bottom-right, top-left, top-right.
        const GLushort quad[6] = {base, static_cast<GLushort>(base + 1), static_cast<GLushort>(base + 2),
                                  static_cast<GLushort>(base + 2), static_cast<GLushort>(base + 1),
                                  static_cast<GLushort>(base + 3)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<long>(q * 6));
    }
    GL_CHECK(glGenBuffers(1, &s.indexBuffer));
    GL_CHECK(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indexBuffer));
    GL_CHECK(glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                          indices.data(), GL_STATIC_DRAW));
    GL_CHECK(glGenBuffers(1, &s.vertexBuffer));
    GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer));
    const GLsizei stride = sizeof(QuadVertex);
    GL_CHECK(glEnableVertexAttribArray(0));
    GL_CHECK(glEnableVertexAttribArray(1));
    GL_CHECK(glEnableVertexAttribArray(2));
    GL_CHECK(glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<const void*>(offsetof(QuadVertex, x))));
    GL_CHECK(glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<const void*>(offsetof(QuadVertex, u))));
    GL_CHECK(glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                   reinterpret_cast<const void*>(offsetof(QuadVertex, r))));

    const uint8_t white[4] = {255, 255, 255, 255};
    GL_CHECK(glGenTextures(1, &s.whiteTexture));
    bindTexture(s.whiteTexture);
    GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));

    GL_CHECK(glActiveTexture(GL_TEXTURE0));
    GL_CHECK(glEnable(GL_BLEND));
    GL_CHECK(glDisable(GL_DEPTH_TEST));
    GL_CHECK(glDisable(GL_CULL_FACE));
    GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    GL_CHECK(glPixelStorei(GL_PACK_ALIGNMENT, 1));
    s.vertices.reserve(kMaxQuadsPerBatch * 4);
    return true;
}

void Renderer::beginFrame(int fbWidth, int fbHeight, float designWidth, float designHeight,
                          const Color4F& clearColor) {
    beginFrame(0, 0, fbWidth, fbHeight, designWidth, designHeight, clearColor);
}

void Renderer::beginFrame(int x, int y, int fbWidth, int fbHeight, float designWidth, float designHeight,
                          const Color4F& clearColor) {
    if (!initGL()) return;
    State& s = state();
    flush();
    // GL state may have been touched by SDL between frames.
    invalidateCache(s);
    GL_CHECK(glUseProgram(s.program));
    GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer));
    GL_CHECK(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indexBuffer));
    s.targets.clear();
    Target screen;
    screen.framebuffer = 0;
    screen.originX = x;
    screen.originY = y;
    screen.pixelWidth = fbWidth;
    screen.pixelHeight = fbHeight;
    screen.worldWidth = designWidth > 0.f ? designWidth : static_cast<float>(fbWidth);
    screen.worldHeight = designHeight > 0.f ? designHeight : static_cast<float>(fbHeight);
    s.targets.push_back(screen);
    s.drawCalls = 0;
    applyTarget(s);
    clearCurrentTarget(clearColor);
}

void Renderer::endFrame() {
    flush();
    // Render targets pushed during the frame must have been popped; the screen
    // stays bound so the frame can be read back or shown.
    State& s = state();
    if (s.targets.size() > 1) {
        log("renderer: %zu render targets still pushed at the end of the frame",
            s.targets.size() - 1);
        s.targets.resize(1);
        applyTarget(s);
    }
}

namespace {

bool nearInteger(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

// A big picture whose texels land one to one on the target's pixels
// (unrotated, unscaled, on whole pixels) samples the same with nearest
// filtering, which a software rasteriser draws far faster. Small pictures are
// left alone: switching filters between them would only break batches.
bool isPixelExact(const State& s, const Texture& texture, const Quad& q) {
    if (s.targets.empty() || texture.width() * texture.height() < 256 * 256) return false;
    const Target& t = s.targets.back();
    const float sx = static_cast<float>(t.pixelWidth) / t.worldWidth;
    const float sy = static_cast<float>(t.pixelHeight) / t.worldHeight;
    const QuadVertex* v = q.v;
    if (v[0].y != v[1].y || v[2].y != v[3].y || v[0].x != v[2].x || v[1].x != v[3].x) return false;
    const float du = std::fabs(v[1].u - v[0].u), dv = std::fabs(v[2].v - v[0].v);
    const float w = std::fabs(v[1].x - v[0].x) * sx, h = std::fabs(v[2].y - v[0].y) * sy;
    return std::fabs(w - du * texture.width()) < 1e-3f && std::fabs(h - dv * texture.height()) < 1e-3f &&
           nearInteger(v[0].x * sx) && nearInteger(v[0].y * sy);
}

}  // namespace

void Renderer::drawQuad(const Texture* texture, const Quad& quad, const BlendFunc& blend) {
    State& s = state();
    if (!s.program && !initGL()) return;
    GLuint tex = texture ? texture->glId() : s.whiteTexture;
    const bool nearest = texture && isPixelExact(s, *texture, quad);
    if (!s.vertices.empty() && (tex != s.batchTexture || nearest != s.batchNearest || blend != s.batchBlend ||
                                s.vertices.size() >= kMaxQuadsPerBatch * 4)) {
        flush();
    }
    s.batchTexture = tex;
    s.batchTextureObject = texture;
    s.batchNearest = nearest;
    s.batchBlend = blend;
    s.vertices.insert(s.vertices.end(), quad.v, quad.v + 4);
}

void Renderer::flush() {
    State& s = state();
    if (s.vertices.empty()) return;
    if (s.targets.empty()) {
        // Quads drawn outside any frame or target go nowhere.
        s.vertices.clear();
        return;
    }
    applyTarget(s);
    bindTexture(s.batchTexture);
    if (s.batchTextureObject) s.batchTextureObject->applyFilter(s.batchNearest);
    applyBlend(s, s.batchBlend);
    GL_CHECK(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vertices.size() * sizeof(QuadVertex)),
                          s.vertices.data(), GL_STREAM_DRAW));
    GLsizei count = static_cast<GLsizei>(s.vertices.size() / 4 * 6);
    GL_CHECK(glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr));
    ++s.drawCalls;
    s.vertices.clear();
    s.batchTextureObject = nullptr;
}

uint32_t Renderer::drawCallsThisFrame() const { return state().drawCalls; }

void Renderer::pushScissor(const Rect& worldRect) {
    State& s = state();
    if (s.targets.empty()) return;
    flush();
    Target& t = s.targets.back();
    float sx = static_cast<float>(t.pixelWidth) / t.worldWidth;
    float sy = static_cast<float>(t.pixelHeight) / t.worldHeight;
    // Scissor boxes are in framebuffer pixels, so they carry the target's origin.
    int x0 = t.originX + static_cast<int>(std::lround(worldRect.getMinX() * sx));
    int y0 = t.originY + static_cast<int>(std::lround(worldRect.getMinY() * sy));
    int x1 = t.originX + static_cast<int>(std::lround(worldRect.getMaxX() * sx));
    int y1 = t.originY + static_cast<int>(std::lround(worldRect.getMaxY() * sy));
    if (!t.scissors.empty()) {
        const PixelRect& outer = t.scissors.back();
        x0 = std::max(x0, outer.x);
        y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.w);
        y1 = std::min(y1, outer.y + outer.h);
    }
    t.scissors.push_back(PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    applyTarget(s);
}

void Renderer::popScissor() {
    State& s = state();
    if (s.targets.empty() || s.targets.back().scissors.empty()) return;
    flush();
    s.targets.back().scissors.pop_back();
    applyTarget(s);
}

void Renderer::pushTarget(uint32_t framebufferId, int width, int height) {
    State& s = state();
    if (!s.program && !initGL()) return;
    flush();
    if (s.targets.empty()) {
        // Outside a frame the cache may be stale and the program unbound.
        invalidateCache(s);
        GL_CHECK(glUseProgram(s.program));
        GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer));
        GL_CHECK(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indexBuffer));
    }
    Target t;
    t.framebuffer = framebufferId;
    t.pixelWidth = width;
    t.pixelHeight = height;
    t.worldWidth = static_cast<float>(std::max(1, width));
    t.worldHeight = static_cast<float>(std::max(1, height));
    s.targets.push_back(t);
    applyTarget(s);
}

void Renderer::popTarget() {
    State& s = state();
    if (s.targets.empty()) return;
    flush();
    s.targets.pop_back();
    if (s.targets.empty()) {
        bindFramebuffer(s, 0);
    } else {
        applyTarget(s);
    }
}

void Renderer::clearCurrentTarget(const Color4F& color) {
    State& s = state();
    if (s.targets.empty()) return;
    flush();
    applyTarget(s);
    // Targets hold premultiplied colour.
    GL_CHECK(glClearColor(color.r * color.a, color.g * color.a, color.b * color.a, color.a));
    GL_CHECK(glClear(GL_COLOR_BUFFER_BIT));
}

Image Renderer::readPixels(int width, int height) {
    Image image;
    if (width <= 0 || height <= 0) return image;
    flush();
    State& s = state();
    if (!s.targets.empty()) applyTarget(s);
    image.width = width;
    image.height = height;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    image.rgba.resize(rowBytes * static_cast<size_t>(height));
    uint8_t* data = image.rgba.data();
    GL_CHECK(glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, data));
    // GL rows run bottom to top; pictures top to bottom.
    std::vector<uint8_t> row(rowBytes);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* top = data + static_cast<size_t>(y) * rowBytes;
        uint8_t* bottom = data + static_cast<size_t>(height - 1 - y) * rowBytes;
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
    // Targets hold premultiplied colour; pictures are straight.
    const size_t bytes = image.rgba.size();
    for (size_t i = 0; i < bytes; i += 4) {
        const unsigned a = data[i + 3];
        if (a == 255) continue;
        if (a == 0) {
            data[i] = data[i + 1] = data[i + 2] = 0;
            continue;
        }
        for (size_t c = 0; c < 3; ++c) {
            data[i + c] = static_cast<uint8_t>(std::min(255u, (data[i + c] * 255u + a / 2) / a));
        }
    }
    return image;
}

void Renderer::bindTexture(uint32_t glId) {
    State& s = state();
    if (s.boundTexture == glId) return;
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, glId));
    s.boundTexture = glId;
}

void Renderer::forgetTexture(uint32_t glId) {
    State& s = state();
    if (!s.vertices.empty() && s.batchTexture == glId) flush();
    if (s.boundTexture == glId) s.boundTexture = ~0u;
}

void Renderer::forgetFramebuffer(uint32_t framebufferId) {
    State& s = state();
    for (const Target& t : s.targets) {
        if (t.framebuffer == framebufferId) {
            log("renderer: a render target was destroyed while drawing into it");
            flush();
            break;
        }
    }
    if (s.boundFramebuffer == framebufferId) s.boundFramebuffer = ~0u;
}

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
    std::string tmp = path + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return failed(std::strerror(errno));
    // The mode a plain new file would get, but always the owner's to read:
    // the host reads it as the same user (and a browser's umask masks all).
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, (0666 & ~mask) | S_IRUSR | S_IWUSR);
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return failed(std::strerror(err));
    }
    bool ok = encodePng(file, image, path);
    struct stat written {};
    if (ok && (std::fflush(file) != 0 || std::ferror(file) || ::fsync(fd) != 0 || ::fstat(fd, &written) != 0))
        ok = failed(std::strerror(errno));
    if (std::fclose(file) != 0 && ok) ok = failed(std::strerror(errno));
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = failed(std::strerror(errno));
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Only a picture this save wrote may be handed on.
    struct stat published {};
    if (::stat(path.c_str(), &published) != 0 || published.st_ino != written.st_ino ||
        published.st_dev != written.st_dev)
        return failed("another program replaced it at once");
    return true;
}

}  // namespace eng
