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
#include "engine/platform/PendingFile.hpp"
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

// Texture times colour, for tinted, faded and flat-colour quads.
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

// The picture as it is, for quads in plain white: multiplying by one changes
// nothing, and a software rasteriser copies a bare texture lookup far faster.
const char* kPlainFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// 16-bit indices: 4 vertices per quad must stay below 65536.
constexpr size_t kMaxQuadsPerBatch = 8192;
// Vertices stream through one buffer of this size, written front to back
// and started afresh when full, so no draw allocates.
constexpr size_t kStreamBytes = kMaxQuadsPerBatch * 4 * sizeof(QuadVertex);

// Cutting pictures around opaque ones pays only for pieces of some size.
constexpr long kMinCoverArea = 32 * 32;
// A filtered picture is drawn in parts (its solid middle without blending)
// only when the middle is big enough to pay for the extra draws.
constexpr long kMinSolidArea = 64 * 64;
// A picture cut into more pieces than this is drawn as it is.
constexpr size_t kMaxFragments = 96;
// A filtered picture partly hidden is drawn through at most this many scissors.
constexpr size_t kMaxScissoredParts = 8;

enum ProgramKind { kModulate = 0, kPlain = 1 };

struct Program {
    GLuint id = 0;
    GLint projectionLoc = -1;
    float applied[4] = {0, 0, 0, 0};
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
    // The screen of a frame being recorded: quads and clips are kept, not drawn.
    bool recording = false;
    std::vector<int> clipIndices;
    // What was drawn into it (target pixels), for render targets.
    bool drewAny = false;
    float drawnX0 = 0, drawnY0 = 0, drawnX1 = 0, drawnY1 = 0;
};

struct State {
    SDL_GLContext context = nullptr;
    Program programs[2];
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint whiteTexture = 0;
    size_t streamOffset = 0;

    std::vector<QuadVertex> vertices;
    GLuint batchTexture = 0;
    const Texture* batchTextureObject = nullptr;
    bool batchNearest = false;
    bool batchOpaque = false;
    int batchProgram = kModulate;
    BlendFunc batchBlend;

    std::vector<Target> targets;
    FrameRecord record;
    uint32_t drawCalls = 0;

    // What GL currently has set; -1 / invalid values force the next call.
    GLuint boundTexture = ~0u;
    GLuint boundFramebuffer = ~0u;
    BlendFunc appliedBlend{~0u, ~0u};
    int blendOn = -1;
    int currentProgram = -1;
    int scissorOn = -1;
    PixelRect appliedScissor{-1, -1, -1, -1};
    PixelRect appliedViewport{-1, -1, -1, -1};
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
    s.blendOn = -1;
    s.currentProgram = -1;
    s.scissorOn = -1;
    s.appliedScissor = PixelRect{-1, -1, -1, -1};
    s.appliedViewport = PixelRect{-1, -1, -1, -1};
    for (Program& p : s.programs) std::fill(std::begin(p.applied), std::end(p.applied), 0.f);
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

bool linkProgram(Program& out, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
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
    out.id = program;
    GL_CHECK(glUseProgram(program));
    out.projectionLoc = glGetUniformLocation(program, "u_projection");
    GL_CHECK(glUniform1i(glGetUniformLocation(program, "u_texture"), 0));
    return true;
}

void useProgram(State& s, int kind) {
    if (s.currentProgram == kind) return;
    GL_CHECK(glUseProgram(s.programs[kind].id));
    s.currentProgram = kind;
}

// The program, buffers and attributes a frame draws with (SDL may have
// touched GL state since the last one).
void bindDrawingState(State& s) {
    invalidateCache(s);
    useProgram(s, kModulate);
    GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer));
    GL_CHECK(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indexBuffer));
}

void bindFramebuffer(State& s, GLuint fbo) {
    if (s.boundFramebuffer == fbo) return;
    GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, fbo));
    s.boundFramebuffer = fbo;
}

void applyBlend(State& s, bool opaque, const BlendFunc& blend) {
    const int on = opaque ? 0 : 1;
    if (s.blendOn != on) {
        if (on) {
            GL_CHECK(glEnable(GL_BLEND));
        } else {
            GL_CHECK(glDisable(GL_BLEND));
        }
        s.blendOn = on;
    }
    if (opaque || s.appliedBlend == blend) return;
    GL_CHECK(glBlendFunc(blend.src, blend.dst));
    s.appliedBlend = blend;
}

// Makes GL match the top of the target stack: framebuffer, viewport, projection, scissor.
void applyTarget(State& s) {
    if (s.targets.empty()) return;
    const Target& t = s.targets.back();
    bindFramebuffer(s, t.framebuffer);
    PixelRect vp{t.originX, t.originY, t.pixelWidth, t.pixelHeight};
    if (vp != s.appliedViewport) {
        GL_CHECK(glViewport(vp.x, vp.y, vp.w, vp.h));
        s.appliedViewport = vp;
    }
    if (s.currentProgram >= 0) {
        // World 0..w maps onto clip space -1..1 (both axes, y up).
        Program& p = s.programs[s.currentProgram];
        float proj[4] = {2.f / t.worldWidth, 2.f / t.worldHeight, -1.f, -1.f};
        if (std::memcmp(proj, p.applied, sizeof proj) != 0) {
            GL_CHECK(glUniform4fv(p.projectionLoc, 1, proj));
            std::copy(std::begin(proj), std::end(proj), p.applied);
        }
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
        if (r != s.appliedScissor) {
            GL_CHECK(glScissor(r.x, r.y, r.w, r.h));
            s.appliedScissor = r;
        }
    }
}

void clearTarget(State& s, const Color4F& color) {
    applyTarget(s);
    // Targets hold premultiplied colour.
    GL_CHECK(glClearColor(color.r * color.a, color.g * color.a, color.b * color.a, color.a));
    GL_CHECK(glClear(GL_COLOR_BUFFER_BIT));
}

bool nearInteger(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

// A big picture whose texels land one to one on the target's pixels
// (unrotated, unscaled, on whole pixels) samples the same with nearest
// filtering, which a software rasteriser draws far faster. Small pictures are
// left alone: switching filters between them would only break batches.
bool isPixelExact(const Target& t, const Texture& texture, const Quad& q) {
    if (texture.width() * texture.height() < 256 * 256) return false;
    const float sx = static_cast<float>(t.pixelWidth) / t.worldWidth;
    const float sy = static_cast<float>(t.pixelHeight) / t.worldHeight;
    const QuadVertex* v = q.v;
    if (v[0].y != v[1].y || v[2].y != v[3].y || v[0].x != v[2].x || v[1].x != v[3].x) return false;
    const float du = std::fabs(v[1].u - v[0].u), dv = std::fabs(v[2].v - v[0].v);
    const float w = std::fabs(v[1].x - v[0].x) * sx, h = std::fabs(v[2].y - v[0].y) * sy;
    return std::fabs(w - du * texture.width()) < 1e-3f && std::fabs(h - dv * texture.height()) < 1e-3f &&
           nearInteger(v[0].x * sx) && nearInteger(v[0].y * sy);
}

bool sameColour(const QuadVertex& a, const QuadVertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool uniformColour(const Quad& q) {
    return sameColour(q.v[0], q.v[1]) && sameColour(q.v[0], q.v[2]) && sameColour(q.v[0], q.v[3]);
}

bool allWhite(const Quad& q) {
    for (const QuadVertex& v : q.v)
        if ((v.r & v.g & v.b & v.a) != 255) return false;
    return true;
}

bool allOpaqueColour(const Quad& q) {
    for (const QuadVertex& v : q.v)
        if (v.a != 255) return false;
    return true;
}

// With these blends a texel of all zeros leaves the target as it was, so
// the transparent parts of a picture need not be drawn.
bool zeroKeepsTarget(const BlendFunc& b) {
    const bool srcZeroGivesZero = b.src == kGlOne || b.src == kGlSrcAlpha || b.src == kGlZero;
    return srcZeroGivesZero && (b.dst == kGlOne || b.dst == kGlOneMinusSrcAlpha);
}

// Premultiplied "over": an opaque texel replaces the target, as it does with
// blending off.
bool overBlend(const BlendFunc& b) {
    return (b.src == kGlOne || b.src == kGlSrcAlpha) && b.dst == kGlOneMinusSrcAlpha;
}

void queueVertices(State& s, GLuint tex, const Texture* texture, bool nearest, bool opaque, int program,
                   const BlendFunc& blend, const QuadVertex* v) {
    const bool sameBlend = opaque ? s.batchOpaque : (!s.batchOpaque && blend == s.batchBlend);
    if (!s.vertices.empty() && (tex != s.batchTexture || nearest != s.batchNearest || !sameBlend ||
                                program != s.batchProgram || s.vertices.size() >= kMaxQuadsPerBatch * 4)) {
        Renderer::instance().flush();
    }
    s.batchTexture = tex;
    s.batchTextureObject = texture;
    s.batchNearest = nearest;
    s.batchOpaque = opaque;
    s.batchProgram = program;
    s.batchBlend = blend;
    s.vertices.insert(s.vertices.end(), v, v + 4);
}

// The framebuffer pixels a world rectangle covers (rounded as scissors are;
// scissor boxes are in framebuffer pixels, so they carry the target's origin).
PixelRect pixelRectOf(const Target& t, const Rect& world) {
    const float sx = static_cast<float>(t.pixelWidth) / t.worldWidth;
    const float sy = static_cast<float>(t.pixelHeight) / t.worldHeight;
    const int x0 = t.originX + static_cast<int>(std::lround(world.getMinX() * sx));
    const int y0 = t.originY + static_cast<int>(std::lround(world.getMinY() * sy));
    const int x1 = t.originX + static_cast<int>(std::lround(world.getMaxX() * sx));
    const int y1 = t.originY + static_cast<int>(std::lround(world.getMaxY() * sy));
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// a without b: up to four rectangles.
void subtract(const PixelRect& a, const PixelRect& b, std::vector<PixelRect>& out) {
    const PixelRect i = intersect(a, b);
    if (i.empty()) {
        out.push_back(a);
        return;
    }
    if (i.y > a.y) out.push_back(PixelRect{a.x, a.y, a.w, i.y - a.y});
    if (i.y + i.h < a.y + a.h) out.push_back(PixelRect{a.x, i.y + i.h, a.w, a.y + a.h - (i.y + i.h)});
    if (i.x > a.x) out.push_back(PixelRect{a.x, i.y, i.x - a.x, i.h});
    if (i.x + i.w < a.x + a.w) out.push_back(PixelRect{i.x + i.w, i.y, a.x + a.w - (i.x + i.w), i.h});
}

// How one recorded quad is drawn.
struct ItemPlan {
    bool nearest = false;
    int program = kModulate;
    // Opaque where the picture is: drawn without blending there.
    bool opaqueColour = false;
    // Texel-exact and axis-aligned: drawn piece by piece, transparent parts
    // left out and parts hidden behind later opaque pictures cut away.
    bool pieces = false;
    PixelRect bounds;
    // A filtered picture's solid middle: the pixels whose every sample falls
    // on opaque texels, drawn without blending (empty: drawn whole).
    PixelRect solid;
    // World -> texture mapping of an axis-aligned quad, per axis in pixels.
    float px0 = 0, px1 = 0, py0 = 0, py2 = 0;
    struct Part {
        PixelRect rect;
        bool opaque;
    };
    std::vector<Part> parts;
};

// Pixels certainly overwritten by an opaque quad, and by which item.
struct Cover {
    PixelRect rect;
    size_t item;
};

// Pixels whose centres lie strictly inside x0..x1 x y0..y1 (pixels).
PixelRect innerPixels(float x0, float x1, float y0, float y1) {
    const int ix0 = static_cast<int>(std::floor(x0 - 0.5f)) + 1, ix1 = static_cast<int>(std::ceil(x1 - 0.5f));
    const int iy0 = static_cast<int>(std::floor(y0 - 0.5f)) + 1, iy1 = static_cast<int>(std::ceil(y1 - 0.5f));
    return PixelRect{ix0, iy0, ix1 - ix0, iy1 - iy0};
}

// The same for an opaque picture that is turned: the pixels inside this
// parallelogram (framebuffer pixels, corners in order around it).
struct TurnedCover {
    Vec2 corners[4];
    size_t item;
};

struct Plan {
    std::vector<ItemPlan> items;
    std::vector<Cover> covers;  // by item, then largest first
    std::vector<TurnedCover> turnedCovers;  // by item
};

// Where texture coordinates (u, v) of a quad land, in framebuffer pixels.
Vec2 pixelAt(const Target& t, const Quad& q, float u, float v) {
    const QuadVertex* c = q.v;
    const float du1 = c[1].u - c[0].u, dv1 = c[1].v - c[0].v;
    const float du2 = c[2].u - c[0].u, dv2 = c[2].v - c[0].v;
    const float det = du1 * dv2 - du2 * dv1;
    const float a = det != 0.f ? ((u - c[0].u) * dv2 - (v - c[0].v) * du2) / det : 0.f;
    const float b = det != 0.f ? ((v - c[0].v) * du1 - (u - c[0].u) * dv1) / det : 0.f;
    const float x = c[0].x + a * (c[1].x - c[0].x) + b * (c[2].x - c[0].x);
    const float y = c[0].y + a * (c[1].y - c[0].y) + b * (c[2].y - c[0].y);
    return Vec2(static_cast<float>(t.originX) + x * static_cast<float>(t.pixelWidth) / t.worldWidth,
                static_cast<float>(t.originY) + y * static_cast<float>(t.pixelHeight) / t.worldHeight);
}

// Whether the point lies inside the parallelogram, at least `margin` pixels from its edges.
bool insideTurned(const TurnedCover& c, const Vec2& p, float margin) {
    const Vec2* k = c.corners;
    const float turn = (k[1].x - k[0].x) * (k[2].y - k[1].y) - (k[1].y - k[0].y) * (k[2].x - k[1].x);
    const float sign = turn < 0.f ? -1.f : 1.f;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = k[i], b = k[(i + 1) % 4];
        const float len = a.distance(b);
        if (len <= 0.f) return false;
        const float side = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) * sign / len;
        if (side < margin) return false;
    }
    return true;
}

// A large upright rectangle of whole pixels inside a turned cover, centred
// on it, with the shape of its box.
PixelRect uprightInside(const TurnedCover& c) {
    float x0 = c.corners[0].x, x1 = x0, y0 = c.corners[0].y, y1 = y0;
    for (const Vec2& k : c.corners) {
        x0 = std::min(x0, k.x);
        x1 = std::max(x1, k.x);
        y0 = std::min(y0, k.y);
        y1 = std::max(y1, k.y);
    }
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    auto fits = [&](float k) {
        const Vec2 corners[4] = {{cx - k * hw, cy - k * hh}, {cx + k * hw, cy - k * hh}, {cx - k * hw, cy + k * hh},
                                 {cx + k * hw, cy + k * hh}};
        for (const Vec2& p : corners)
            if (!insideTurned(c, p, 1.f)) return false;
        return true;
    };
    float lo = 0.f, hi = 1.f;
    for (int i = 0; i < 12; ++i) {
        const float mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    if (lo <= 0.f) return PixelRect();
    return innerPixels(cx - lo * hw, cx + lo * hw, cy - lo * hh, cy + lo * hh);
}


float lerp(float a, float b, float t) { return a + (b - a) * t; }

// The pixel rectangle a texel rectangle of a piecewise quad lands on.
PixelRect texelsToPixels(const ItemPlan& p, const Quad& q, const Texture& tex, int x, int y, int w, int h) {
    const QuadVertex* v = q.v;
    auto px = [&](float u) { return lerp(p.px0, p.px1, (u - v[0].u) / (v[1].u - v[0].u)); };
    auto py = [&](float vv) { return lerp(p.py0, p.py2, (vv - v[0].v) / (v[2].v - v[0].v)); };
    const float xa = px(static_cast<float>(x) / tex.width());
    const float xb = px(static_cast<float>(x + w) / tex.width());
    const float ya = py(static_cast<float>(y) / tex.height());
    const float yb = py(static_cast<float>(y + h) / tex.height());
    const int x0 = static_cast<int>(std::lround(std::min(xa, xb)));
    const int x1 = static_cast<int>(std::lround(std::max(xa, xb)));
    const int y0 = static_cast<int>(std::lround(std::min(ya, yb)));
    const int y1 = static_cast<int>(std::lround(std::max(ya, yb)));
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}


// The solid middle of a filtered axis-aligned quad (see ItemPlan::solid):
// its largest opaque part, one texel in from each side so that filtering
// reaches only opaque texels, as the pixels whose centres fall inside.
PixelRect solidPixels(const ItemPlan& p, const Quad& q, const Texture& tex) {
    const TextureCoverage::Part* best = nullptr;
    for (const TextureCoverage::Part& part : tex.coverage().parts)
        if (part.opaque && (!best || part.w * part.h > best->w * best->h)) best = &part;
    if (!best || best->w < 3 || best->h < 3) return PixelRect();
    const QuadVertex* v = q.v;
    auto px = [&](float u) { return lerp(p.px0, p.px1, (u - v[0].u) / (v[1].u - v[0].u)); };
    auto py = [&](float vv) { return lerp(p.py0, p.py2, (vv - v[0].v) / (v[2].v - v[0].v)); };
    const float xa = px(static_cast<float>(best->x + 1) / tex.width());
    const float xb = px(static_cast<float>(best->x + best->w - 1) / tex.width());
    const float ya = py(static_cast<float>(best->y + 1) / tex.height());
    const float yb = py(static_cast<float>(best->y + best->h - 1) / tex.height());
    return innerPixels(std::min(xa, xb), std::max(xa, xb), std::min(ya, yb), std::max(ya, yb));
}

// Pixels whose centres lie strictly inside an axis-aligned quad.
PixelRect innerPixels(const Target& t, const Quad& q) {
    const QuadVertex* v = q.v;
    if (v[0].y != v[1].y || v[2].y != v[3].y || v[0].x != v[2].x || v[1].x != v[3].x) return PixelRect();
    const float sx = static_cast<float>(t.pixelWidth) / t.worldWidth;
    const float sy = static_cast<float>(t.pixelHeight) / t.worldHeight;
    const float ox = static_cast<float>(t.originX), oy = static_cast<float>(t.originY);
    return innerPixels(ox + std::min(v[0].x, v[1].x) * sx, ox + std::max(v[0].x, v[1].x) * sx,
                       oy + std::min(v[0].y, v[2].y) * sy, oy + std::max(v[0].y, v[2].y) * sy);
}

Plan planRecord(const FrameRecord& record, const Target& t) {
    Plan plan;
    plan.items.resize(record.items.size());
    const PixelRect whole = record.area();
    const float sx = static_cast<float>(t.pixelWidth) / t.worldWidth;
    const float sy = static_cast<float>(t.pixelHeight) / t.worldHeight;
    for (size_t i = 0; i < record.items.size(); ++i) {
        const DrawItem& item = record.items[i];
        ItemPlan& p = plan.items[i];
        const Texture* tex = item.texture;
        const PixelRect clip = item.clip >= 0 ? record.clips[static_cast<size_t>(item.clip)] : whole;
        p.bounds = record.itemBounds(item);
        p.nearest = tex && isPixelExact(t, *tex, item.quad);
        p.program = allWhite(item.quad) && item.serial != ~0ull ? kPlain : kModulate;
        const bool opaqueTexture = !tex || (tex->coverage().known && tex->coverage().opaque);
        p.opaqueColour = allOpaqueColour(item.quad) && overBlend(item.blend);
        const QuadVertex* v = item.quad.v;
        const bool axisAligned = v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[2].x && v[1].x == v[3].x &&
                                 v[0].v == v[1].v && v[0].u == v[2].u && v[1].u != v[0].u && v[2].v != v[0].v;
        p.px0 = static_cast<float>(t.originX) + v[0].x * sx;
        p.px1 = static_cast<float>(t.originX) + v[1].x * sx;
        p.py0 = static_cast<float>(t.originY) + v[0].y * sy;
        p.py2 = static_cast<float>(t.originY) + v[2].y * sy;
        p.pieces = p.nearest && uniformColour(item.quad) && zeroKeepsTarget(item.blend);
        if (p.pieces) {
            // A picture drawn into has no known coverage: one see-through part.
            TextureCoverage whole;
            whole.parts.push_back(TextureCoverage::Part{0, 0, tex->width(), tex->height(), false});
            const TextureCoverage& coverage = tex->coverage().known ? tex->coverage() : whole;
            for (const TextureCoverage::Part& part : coverage.parts) {
                PixelRect r = intersect(texelsToPixels(p, item.quad, *tex, part.x, part.y, part.w, part.h), clip);
                if (r.empty()) continue;
                const bool opaque = part.opaque && p.opaqueColour;
                p.parts.push_back(ItemPlan::Part{r, opaque});
                if (opaque && r.area() >= kMinCoverArea) plan.covers.push_back(Cover{r, i});
            }
        } else if (p.opaqueColour && opaqueTexture && axisAligned) {
            PixelRect inner = intersect(innerPixels(t, item.quad), clip);
            if (inner.area() >= kMinCoverArea) plan.covers.push_back(Cover{inner, i});
        } else if (p.opaqueColour && !axisAligned) {
            // Texture coordinates of the opaque area: all of it, or its largest
            // opaque part one texel in (filtering reaches one texel out).
            float u0 = v[0].u, u1 = v[1].u, v0 = v[0].v, v1 = v[2].v;
            bool found = opaqueTexture;
            if (!found && tex && tex->coverage().known) {
                const TextureCoverage::Part* best = nullptr;
                for (const TextureCoverage::Part& part : tex->coverage().parts)
                    if (part.opaque && (!best || part.w * part.h > best->w * best->h)) best = &part;
                if (best && best->w >= 32 && best->h >= 32) {
                    u0 = static_cast<float>(best->x + 1) / tex->width();
                    u1 = static_cast<float>(best->x + best->w - 1) / tex->width();
                    v0 = static_cast<float>(best->y + 1) / tex->height();
                    v1 = static_cast<float>(best->y + best->h - 1) / tex->height();
                    found = true;
                }
            }
            if (found && item.clip < 0) {
                TurnedCover c{{pixelAt(t, item.quad, u0, v0), pixelAt(t, item.quad, u1, v0),
                               pixelAt(t, item.quad, u1, v1), pixelAt(t, item.quad, u0, v1)},
                              i};
                plan.turnedCovers.push_back(c);
                // The upright rectangle inside it hides what lies under it piece by piece.
                const PixelRect inner = uprightInside(c);
                if (inner.area() >= kMinSolidArea) plan.covers.push_back(Cover{inner, i});
            }
        } else if (p.opaqueColour && tex && tex->coverage().known && axisAligned) {
            const PixelRect solid = intersect(solidPixels(p, item.quad, *tex), clip);
            if (solid.area() >= kMinSolidArea) {
                p.solid = solid;
                plan.covers.push_back(Cover{solid, i});
            }
        }
    }
    std::stable_sort(plan.covers.begin(), plan.covers.end(), [](const Cover& a, const Cover& b) {
        if (a.item != b.item) return a.item < b.item;
        return a.rect.area() > b.rect.area();
    });
    return plan;
}

// The covers drawn after item i.
const Cover* coversAfter(const Plan& plan, size_t i) {
    auto it = std::upper_bound(plan.covers.begin(), plan.covers.end(), i,
                               [](size_t item, const Cover& c) { return item < c.item; });
    return it == plan.covers.end() ? nullptr : &*it;
}

// Cuts away what later opaque pictures hide; false when nothing is left.
bool cutHidden(const Plan& plan, size_t item, const PixelRect& area, std::vector<PixelRect>& pieces) {
    const Cover* c = coversAfter(plan, item);
    if (!c) return !pieces.empty();
    const Cover* end = plan.covers.data() + plan.covers.size();
    std::vector<PixelRect> next;
    for (; c != end && !pieces.empty(); ++c) {
        const PixelRect cover = intersect(c->rect, area);
        if (cover.empty()) continue;
        next.clear();
        for (const PixelRect& piece : pieces) subtract(piece, cover, next);
        if (next.size() > kMaxFragments) break;
        pieces.swap(next);
    }
    return !pieces.empty();
}

// Sets the scissor of the target on top (nothing when whole is true).
void setScissor(State& s, bool none, const PixelRect& r) {
    Target& t = s.targets.back();
    const bool same = none ? t.scissors.empty() : (!t.scissors.empty() && t.scissors.back() == r);
    if (same) return;
    Renderer::instance().flush();
    t.scissors.clear();
    if (!none) t.scissors.push_back(r);
}

void drawPieces(State& s, const DrawItem& item, const ItemPlan& p, const std::vector<PixelRect>& pieces,
                bool opaque) {
    const Target& t = s.targets.back();
    const float sx = static_cast<float>(t.pixelWidth) / t.worldWidth;
    const float sy = static_cast<float>(t.pixelHeight) / t.worldHeight;
    const QuadVertex* v = item.quad.v;
    auto uAt = [&](float x) { return lerp(v[0].u, v[1].u, (x - p.px0) / (p.px1 - p.px0)); };
    auto vAt = [&](float y) { return lerp(v[0].v, v[2].v, (y - p.py0) / (p.py2 - p.py0)); };
    for (const PixelRect& r : pieces) {
        const float x0 = static_cast<float>(r.x), x1 = static_cast<float>(r.x + r.w);
        const float y0 = static_cast<float>(r.y), y1 = static_cast<float>(r.y + r.h);
        QuadVertex q[4];
        const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
        for (int k = 0; k < 4; ++k) {
            q[k] = v[0];
            q[k].x = (xs[k] - static_cast<float>(t.originX)) / sx;
            q[k].y = (ys[k] - static_cast<float>(t.originY)) / sy;
            q[k].u = uAt(xs[k]);
            q[k].v = vAt(ys[k]);
        }
        queueVertices(s, item.texture->glId(), item.texture, true, opaque, p.program, item.blend, q);
    }
}

// Puts a target on top of the stack: the world worldWidth x worldHeight
// stretched onto width x height pixels from x, y of the framebuffer.
void pushLevel(State& s, uint32_t framebufferId, int x, int y, int width, int height, float worldWidth,
               float worldHeight) {
    Renderer::instance().flush();
    // Outside a frame the cache may be stale and the program unbound.
    if (s.targets.empty()) bindDrawingState(s);
    Target t;
    t.framebuffer = framebufferId;
    t.originX = x;
    t.originY = y;
    t.pixelWidth = width;
    t.pixelHeight = height;
    t.worldWidth = worldWidth;
    t.worldHeight = worldHeight;
    s.targets.push_back(t);
    applyTarget(s);
}

// Whether the quad lies wholly inside a turned opaque picture drawn after it
// (a pixel in from its edges: the quad's own pixels reach half a pixel out).
bool hiddenByTurned(const Target& t, const Plan& plan, size_t i, const Quad& q) {
    for (const TurnedCover& c : plan.turnedCovers) {
        if (c.item <= i) continue;
        bool inside = true;
        for (const QuadVertex& v : q.v) {
            const Vec2 p(static_cast<float>(t.originX) + v.x * static_cast<float>(t.pixelWidth) / t.worldWidth,
                         static_cast<float>(t.originY) + v.y * static_cast<float>(t.pixelHeight) / t.worldHeight);
            inside = inside && insideTurned(c, p, 1.f);
        }
        if (inside) return true;
    }
    return false;
}

void drawPlannedItem(State& s, const FrameRecord& record, const Plan& plan, size_t i, const PixelRect& area) {
    const DrawItem& item = record.items[i];
    const ItemPlan& p = plan.items[i];
    if (intersect(p.bounds, area).empty() || item.serial == ~0ull) return;
    if (p.pieces) {
        std::vector<PixelRect> opaque, mixed;
        for (const ItemPlan::Part& part : p.parts) {
            const PixelRect r = intersect(part.rect, area);
            if (!r.empty()) (part.opaque ? opaque : mixed).push_back(r);
        }
        if (!cutHidden(plan, i, area, opaque)) opaque.clear();
        if (!cutHidden(plan, i, area, mixed)) mixed.clear();
        drawPieces(s, item, p, opaque, true);
        drawPieces(s, item, p, mixed, false);
        return;
    }
    const Texture* tex = item.texture;
    const PixelRect box = intersect(p.bounds, area);
    const PixelRect solid = intersect(p.solid, area);
    if (!solid.empty()) {
        // The same quad through scissors: its middle without blending, the rest blended.
        std::vector<PixelRect> middle{solid}, rest;
        subtract(box, solid, rest);
        if (!cutHidden(plan, i, area, middle)) middle.clear();
        if (!cutHidden(plan, i, area, rest)) rest.clear();
        for (const PixelRect& r : middle) {
            setScissor(s, false, r);
            queueVertices(s, tex->glId(), tex, p.nearest, true, p.program, item.blend, item.quad.v);
        }
        for (const PixelRect& r : rest) {
            setScissor(s, false, r);
            queueVertices(s, tex->glId(), tex, p.nearest, false, p.program, item.blend, item.quad.v);
        }
        return;
    }
    std::vector<PixelRect> visible{box};
    if (visible.front().area() >= kMinCoverArea && !cutHidden(plan, i, area, visible)) return;
    if (hiddenByTurned(s.targets.back(), plan, i, item.quad)) return;
    const bool opaqueTexture = !tex || (tex->coverage().known && tex->coverage().opaque);
    const GLuint glTex = tex ? tex->glId() : s.whiteTexture;
    const bool opaque = p.opaqueColour && opaqueTexture;
    // Partly hidden: the same quad through a few scissors around what hides it.
    if (visible.size() > 1 && visible.size() <= kMaxScissoredParts) {
        for (const PixelRect& r : visible) {
            setScissor(s, false, r);
            queueVertices(s, glTex, tex, p.nearest, opaque, p.program, item.blend, item.quad.v);
        }
        return;
    }
    queueVertices(s, glTex, tex, p.nearest, opaque, p.program, item.blend, item.quad.v);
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

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return PixelRect();
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

PixelRect bounds(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

PixelRect FrameRecord::itemBounds(const DrawItem& item) const {
    const float sx = static_cast<float>(pixelWidth) / worldWidth;
    const float sy = static_cast<float>(pixelHeight) / worldHeight;
    float x0 = item.quad.v[0].x, x1 = x0, y0 = item.quad.v[0].y, y1 = y0;
    for (const QuadVertex& v : item.quad.v) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    // Far outside the frame (or not a number) the box is the frame itself.
    const float limit = 1e6f;
    if (!(x0 > -limit && x1 < limit && y0 > -limit && y1 < limit)) {
        x0 = y0 = 0.f;
        x1 = worldWidth;
        y1 = worldHeight;
    }
    const int ix0 = originX + static_cast<int>(std::floor(x0 * sx)) - 1;
    const int ix1 = originX + static_cast<int>(std::ceil(x1 * sx)) + 1;
    const int iy0 = originY + static_cast<int>(std::floor(y0 * sy)) - 1;
    const int iy1 = originY + static_cast<int>(std::ceil(y1 * sy)) + 1;
    PixelRect r = intersect(PixelRect{ix0, iy0, ix1 - ix0, iy1 - iy0}, area());
    if (item.clip >= 0) r = intersect(r, clips[static_cast<size_t>(item.clip)]);
    return r;
}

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
    if (s.programs[kModulate].id && s.context == current) return true;
    // A new context: objects of the old one are gone with it.
    s.programs[kModulate] = Program();
    s.programs[kPlain] = Program();
    s.vertices.clear();
    s.targets.clear();
    invalidateCache(s);

    if (!linkProgram(s.programs[kModulate], kVertexShader, kFragmentShader)) return false;
    if (!linkProgram(s.programs[kPlain], kVertexShader, kPlainFragmentShader)) {
        glDeleteProgram(s.programs[kModulate].id);
        s.programs[kModulate] = Program();
        return false;
    }
    s.context = current;
    s.currentProgram = kPlain;
    useProgram(s, kModulate);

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
    GL_CHECK(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kStreamBytes), nullptr, GL_STREAM_DRAW));
    s.streamOffset = 0;
    GL_CHECK(glEnableVertexAttribArray(0));
    GL_CHECK(glEnableVertexAttribArray(1));
    GL_CHECK(glEnableVertexAttribArray(2));

    const uint8_t white[4] = {255, 255, 255, 255};
    GL_CHECK(glGenTextures(1, &s.whiteTexture));
    bindTexture(s.whiteTexture);
    GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));

    GL_CHECK(glActiveTexture(GL_TEXTURE0));
    GL_CHECK(glEnable(GL_BLEND));
    s.blendOn = 1;
    GL_CHECK(glDisable(GL_DEPTH_TEST));
    GL_CHECK(glDisable(GL_CULL_FACE));
    GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    GL_CHECK(glPixelStorei(GL_PACK_ALIGNMENT, 1));
    s.vertices.reserve(kMaxQuadsPerBatch * 4);
    return true;
}

void Renderer::beginRecording(int x, int y, int fbWidth, int fbHeight, float designWidth, float designHeight,
                              const Color4F& clearColor) {
    if (!initGL()) return;
    State& s = state();
    flush();
    bindDrawingState(s);
    s.targets.clear();
    Target screen;
    screen.framebuffer = 0;
    screen.originX = x;
    screen.originY = y;
    screen.pixelWidth = fbWidth;
    screen.pixelHeight = fbHeight;
    screen.worldWidth = designWidth > 0.f ? designWidth : static_cast<float>(fbWidth);
    screen.worldHeight = designHeight > 0.f ? designHeight : static_cast<float>(fbHeight);
    screen.recording = true;
    s.targets.push_back(screen);
    s.drawCalls = 0;
    FrameRecord& r = s.record;
    r.items.clear();
    r.clips.clear();
    r.originX = x;
    r.originY = y;
    r.pixelWidth = fbWidth;
    r.pixelHeight = fbHeight;
    r.worldWidth = screen.worldWidth;
    r.worldHeight = screen.worldHeight;
    r.clearColor = clearColor;
}

const FrameRecord& Renderer::endRecording() {
    State& s = state();
    flush();
    // Render targets pushed during the frame must have been popped; the screen
    // stays bound so the frame can be read back or shown.
    if (s.targets.size() > 1) {
        log("renderer: %zu render targets still pushed at the end of the frame", s.targets.size() - 1);
        s.targets.resize(1);
    }
    if (!s.targets.empty()) {
        s.targets.back().recording = false;
        s.targets.back().scissors.clear();
        s.targets.back().clipIndices.clear();
    }
    return s.record;
}

void Renderer::beginFrame(int fbWidth, int fbHeight, float designWidth, float designHeight,
                          const Color4F& clearColor) {
    beginRecording(0, 0, fbWidth, fbHeight, designWidth, designHeight, clearColor);
}

void Renderer::beginFrame(int x, int y, int width, int height, float designWidth, float designHeight,
                          const Color4F& clearColor) {
    beginRecording(x, y, width, height, designWidth, designHeight, clearColor);
}

void Renderer::endFrame() {
    const FrameRecord& record = endRecording();
    if (state().targets.empty()) return;
    drawRecord(record, 0, {});
}

void Renderer::drawRecord(const FrameRecord& record, uint32_t framebufferId, const std::vector<PixelRect>& areas) {
    State& s = state();
    if (!s.programs[kModulate].id && !initGL()) return;
    pushLevel(s, framebufferId, record.originX, record.originY, record.pixelWidth, record.pixelHeight,
              record.worldWidth, record.worldHeight);
    const Plan plan = planRecord(record, s.targets.back());
    const PixelRect whole = record.area();
    std::vector<PixelRect> passes;
    for (const PixelRect& a : areas)
        if (!intersect(a, whole).empty()) passes.push_back(intersect(a, whole));
    const bool everything = areas.empty();
    if (everything) passes.push_back(whole);
    for (const PixelRect& pass : passes) {
        setScissor(s, everything, pass);
        // Everything is cleared, bands beside the frame included; a part
        // needs no clearing where an opaque picture covers all of it.
        const bool hidden = !everything && std::any_of(plan.covers.begin(), plan.covers.end(),
                                                        [&](const Cover& c) { return contains(c.rect, pass); });
        if (!hidden) clearTarget(s, record.clearColor);
        for (size_t i = 0; i < record.items.size(); ++i) {
            const DrawItem& item = record.items[i];
            const bool clipped = item.clip >= 0;
            const PixelRect area = clipped ? intersect(pass, record.clips[static_cast<size_t>(item.clip)]) : pass;
            if (area.empty()) continue;
            setScissor(s, everything && !clipped, area);
            drawPlannedItem(s, record, plan, i, area);
        }
        flush();
    }
    s.targets.pop_back();
    if (!s.targets.empty()) applyTarget(s);
}

void Renderer::copyTexture(const Texture& texture, uint32_t framebufferId, int width, int height) {
    State& s = state();
    if (!s.programs[kModulate].id && !initGL()) return;
    pushLevel(s, framebufferId, 0, 0, width, height, static_cast<float>(std::max(1, width)),
              static_cast<float>(std::max(1, height)));
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Framebuffer rows run bottom-up, so the bottom edge samples v = 0.
    const QuadVertex q[4] = {{0.f, 0.f, 0.f, 0.f, 255, 255, 255, 255},
                             {w, 0.f, 1.f, 0.f, 255, 255, 255, 255},
                             {0.f, h, 0.f, 1.f, 255, 255, 255, 255},
                             {w, h, 1.f, 1.f, 255, 255, 255, 255}};
    queueVertices(s, texture.glId(), &texture, true, true, kPlain, BlendFunc(), q);
    flush();
    s.targets.pop_back();
    if (!s.targets.empty()) applyTarget(s);
}

void Renderer::copyToTexture(uint32_t framebufferId, const Texture& texture, const PixelRect& area) {
    State& s = state();
    if (area.empty()) return;
    flush();
    bindFramebuffer(s, framebufferId);
    bindTexture(texture.glId());
    GL_CHECK(glCopyTexSubImage2D(GL_TEXTURE_2D, 0, area.x, area.y, area.x, area.y, area.w, area.h));
}

void Renderer::drawQuad(const Texture* texture, const Quad& quad, const BlendFunc& blend) {
    State& s = state();
    if (!s.programs[kModulate].id && !initGL()) return;
    if (!s.targets.empty() && s.targets.back().recording) {
        Target& t = s.targets.back();
        DrawItem item;
        item.texture = texture;
        item.serial = texture ? texture->serial() : 0;
        item.version = texture ? texture->version() : 0;
        item.blend = blend;
        item.clip = t.clipIndices.empty() ? -1 : t.clipIndices.back();
        item.quad = quad;
        s.record.items.push_back(item);
        return;
    }
    if (!s.targets.empty()) {
        Target& t = s.targets.back();
        for (const QuadVertex& v : quad.v) {
            const bool first = !t.drewAny;
            t.drawnX0 = first ? v.x : std::min(t.drawnX0, v.x);
            t.drawnX1 = first ? v.x : std::max(t.drawnX1, v.x);
            t.drawnY0 = first ? v.y : std::min(t.drawnY0, v.y);
            t.drawnY1 = first ? v.y : std::max(t.drawnY1, v.y);
            t.drewAny = true;
        }
    }
    const bool nearest = texture && !s.targets.empty() && isPixelExact(s.targets.back(), *texture, quad);
    const bool opaque = allOpaqueColour(quad) && overBlend(blend) &&
                        (!texture || (texture->coverage().known && texture->coverage().opaque));
    queueVertices(s, texture ? texture->glId() : s.whiteTexture, texture, nearest, opaque,
                  allWhite(quad) ? kPlain : kModulate, blend, quad.v);
}

void Renderer::flush() {
    State& s = state();
    if (s.vertices.empty()) return;
    if (s.targets.empty() || s.targets.back().recording) {
        // Quads drawn outside any frame or target go nowhere.
        s.vertices.clear();
        return;
    }
    useProgram(s, s.batchProgram);
    applyTarget(s);
    bindTexture(s.batchTexture);
    if (s.batchTextureObject) s.batchTextureObject->applyFilter(s.batchNearest);
    applyBlend(s, s.batchOpaque, s.batchBlend);
    const size_t bytes = s.vertices.size() * sizeof(QuadVertex);
    if (s.streamOffset + bytes > kStreamBytes) {
        // Full: a fresh store, so the GL need not wait for draws still using the old one.
        GL_CHECK(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kStreamBytes), nullptr, GL_STREAM_DRAW));
        s.streamOffset = 0;
    }
    GL_CHECK(glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(s.streamOffset),
                             static_cast<GLsizeiptr>(bytes), s.vertices.data()));
    const GLsizei stride = sizeof(QuadVertex);
    const char* base = reinterpret_cast<const char*>(s.streamOffset);
    GL_CHECK(glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(QuadVertex, x)));
    GL_CHECK(glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(QuadVertex, u)));
    GL_CHECK(glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(QuadVertex, r)));
    GLsizei count = static_cast<GLsizei>(s.vertices.size() / 4 * 6);
    GL_CHECK(glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr));
    s.streamOffset += bytes;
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
    PixelRect r = pixelRectOf(t, worldRect);
    if (!t.scissors.empty()) {
        const PixelRect& outer = t.scissors.back();
        const int x0 = std::max(r.x, outer.x), y0 = std::max(r.y, outer.y);
        const int x1 = std::min(r.x + r.w, outer.x + outer.w), y1 = std::min(r.y + r.h, outer.y + outer.h);
        r = PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    t.scissors.push_back(r);
    if (t.recording) {
        s.record.clips.push_back(r);
        t.clipIndices.push_back(static_cast<int>(s.record.clips.size() - 1));
        return;
    }
    applyTarget(s);
}

void Renderer::popScissor() {
    State& s = state();
    if (s.targets.empty() || s.targets.back().scissors.empty()) return;
    flush();
    Target& t = s.targets.back();
    t.scissors.pop_back();
    if (t.recording) {
        if (!t.clipIndices.empty()) t.clipIndices.pop_back();
        return;
    }
    applyTarget(s);
}

void Renderer::pushTarget(uint32_t framebufferId, int width, int height) {
    State& s = state();
    if (!s.programs[kModulate].id && !initGL()) return;
    pushLevel(s, framebufferId, 0, 0, width, height, static_cast<float>(std::max(1, width)),
              static_cast<float>(std::max(1, height)));
}

Rect Renderer::popTarget() {
    State& s = state();
    if (s.targets.empty()) return Rect();
    flush();
    const Target& t = s.targets.back();
    Rect drawn;
    if (t.drewAny) {
        const float x0 = std::max(0.f, std::floor(t.drawnX0) - 1.f);
        const float y0 = std::max(0.f, std::floor(t.drawnY0) - 1.f);
        const float x1 = std::min(static_cast<float>(t.pixelWidth), std::ceil(t.drawnX1) + 1.f);
        const float y1 = std::min(static_cast<float>(t.pixelHeight), std::ceil(t.drawnY1) + 1.f);
        if (x1 > x0 && y1 > y0) drawn = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    s.targets.pop_back();
    if (s.targets.empty()) {
        bindFramebuffer(s, 0);
    } else if (!s.targets.back().recording) {
        applyTarget(s);
    }
    return drawn;
}

void Renderer::clearCurrentTarget(const Color4F& color) {
    State& s = state();
    if (s.targets.empty()) return;
    flush();
    Target& t = s.targets.back();
    if (t.recording) {
        // The screen is cleared when the frame is drawn; clearing it again
        // replaces what is inside the clip with the colour.
        const Color4B c(static_cast<uint8_t>(std::lround(color.r * color.a * 255.f)),
                        static_cast<uint8_t>(std::lround(color.g * color.a * 255.f)),
                        static_cast<uint8_t>(std::lround(color.b * color.a * 255.f)),
                        static_cast<uint8_t>(std::lround(color.a * 255.f)));
        if (t.clipIndices.empty()) {
            s.record.items.clear();
            s.record.clearColor = color;
            return;
        }
        const float w = t.worldWidth, h = t.worldHeight;
        Quad q;
        const float xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h};
        for (int i = 0; i < 4; ++i) q.v[i] = QuadVertex{xs[i], ys[i], 0.f, 0.f, c.r, c.g, c.b, c.a};
        drawQuad(nullptr, q, BlendFunc{kGlOne, kGlZero});
        return;
    }
    if (t.scissors.empty()) {
        t.drewAny = true;
        t.drawnX0 = t.drawnY0 = 0.f;
        t.drawnX1 = static_cast<float>(t.pixelWidth);
        t.drawnY1 = static_cast<float>(t.pixelHeight);
    } else {
        const PixelRect& r = t.scissors.back();
        const bool first = !t.drewAny;
        t.drawnX0 = first ? r.x : std::min(t.drawnX0, static_cast<float>(r.x));
        t.drawnY0 = first ? r.y : std::min(t.drawnY0, static_cast<float>(r.y));
        t.drawnX1 = first ? r.x + r.w : std::max(t.drawnX1, static_cast<float>(r.x + r.w));
        t.drawnY1 = first ? r.y + r.h : std::max(t.drawnY1, static_cast<float>(r.y + r.h));
        t.drewAny = true;
    }
    clearTarget(s, color);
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
    // A picture dying while its frame is recorded is left out of the frame.
    if (!s.targets.empty() && s.targets.front().recording) {
        for (DrawItem& item : s.record.items) {
            if (item.texture && item.texture->glId() == glId) {
                item.texture = nullptr;
                item.serial = ~0ull;
            }
        }
    }
}

void Renderer::forgetFramebuffer(uint32_t framebufferId) {
    State& s = state();
    for (const Target& t : s.targets) {
        if (t.framebuffer == framebufferId && framebufferId != 0) {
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
