/*
 * Turns quads into as few GL draw calls as their order allows, working on a State passed to each
 * function. setUp must first succeed in a current context; pushLevel then names where drawing
 * goes, queueVertices gathers quads that share their settings, and flushBatch streams them to GL
 * and draws them. The apply, bind and use functions compare what is wanted with the cached GL
 * state and call GL only on a difference. Code that changes the same GL state directly must
 * therefore update the cache or invalidate it.
 */
#include "engine/render/GlState.hpp"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.hpp"
#include "engine/render/Texture.hpp"

namespace eng::gl {
namespace {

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

// Returns 0 after logging the reason, with the failed shader already deleted, so the caller has
// nothing to release for it.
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

// Writes to out only on success and leaves the new program in use, so callers must treat their
// note of the current program as stale.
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
    // Locations take effect at linking, so they are bound before it. Both programs get the same
    // ones, which lets flushBatch set up its vertex pointers without asking which program is in
    // use.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);
    // GL keeps an attached shader until its program goes, so both can be given up here whether or
    // not the link worked.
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
    // glUniform1i writes to the program in use, so this comes before the sampler is pointed at
    // texture unit 0.
    GL_CHECK(glUseProgram(program));
    out.projectionLoc = glGetUniformLocation(program, "u_projection");
    GL_CHECK(glUniform1i(glGetUniformLocation(program, "u_texture"), 0));
    return true;
}

// The pixels drawing into the target on top can reach: its viewport, inside its scissor.
PixelRect reach(const Target& t) {
    const PixelRect viewport{t.originX, t.originY, t.pixelWidth, t.pixelHeight};
    return t.scissors.empty() ? viewport : intersect(viewport, t.scissors.back());
}

// Adds up the area of each waiting quad inside the reachable pixels. Overlapping quads count each
// time, so the sum can exceed the size of the target.
void countBatch(State& s) {
    const Target& t = s.targets.back();
    const PixelRect clip = reach(t);
    const float sx = static_cast<float>(t.pixelWidth) / t.worldWidth;
    const float sy = static_cast<float>(t.pixelHeight) / t.worldHeight;
    double filled = 0.0;
    for (size_t q = 0; q + 4 <= s.vertices.size(); q += 4) {
        Vec2 corners[4];
        for (int k = 0; k < 4; ++k)
            corners[k] = Vec2(static_cast<float>(t.originX) + s.vertices[q + k].x * sx,
                              static_cast<float>(t.originY) + s.vertices[q + k].y * sy);
        filled += areaInside(corners, clip);
    }
    (t.framebuffer == 0 ? s.fill.screenPixels : s.fill.targetPixels) += filled;
}

}  // namespace

#ifndef NDEBUG
void checkGlError(const char* what) {
    // GL can hold more than one error flag, and each call returns and clears just one, so the loop
    // runs until none is left.
    for (GLenum err = glGetError(); err != GL_NO_ERROR; err = glGetError()) {
        log("GL error 0x%04x after %s", err, what);
    }
}
#endif

State& state() {
    static State* s = new State();
    return *s;
}

bool setUp(State& s, SDL_GLContext current) {
    // A new context: objects of the old one are gone with it.
    s.programs[kModulate] = Program();
    s.programs[kPlain] = Program();
    s.vertices.clear();
    s.targets.clear();
    invalidateCache(s);

    // The plain program is all a first frame of pictures needs; the other
    // is linked when first used (or once that frame is out, see finishSetUp).
    if (!linkProgram(s.programs[kPlain], kVertexShader, kPlainFragmentShader)) return false;
    // Set only once the plain program has linked: after a failure above, context keeps its former
    // value.
    s.context = current;
    s.currentProgram = -1;
    useProgram(s, kPlain);

    std::vector<GLushort> indices(kMaxQuadsPerBatch * 6);
    for (size_t q = 0; q < kMaxQuadsPerBatch; ++q) {
        // Quad 1 gets 4, 5, 6, 6, 5, 7: two triangles sharing the edge from 5 to 6. The last quad
        // starts at 8191 * 4 = 32764, so its highest index, 32767, fits a GLushort.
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
    // Reserves the store without filling it. It holds exactly one full batch, so a batch fits
    // whenever writing starts at offset 0.
    GL_CHECK(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kStreamBytes), nullptr, GL_STREAM_DRAW));
    s.streamOffset = 0;
    GL_CHECK(glEnableVertexAttribArray(0));
    GL_CHECK(glEnableVertexAttribArray(1));
    GL_CHECK(glEnableVertexAttribArray(2));

    // A lookup in this single texel gives 1 in each channel, so the modulating program outputs the
    // vertex colour unchanged.
    const uint8_t white[4] = {255, 255, 255, 255};
    GL_CHECK(glGenTextures(1, &s.whiteTexture));
    bindTexture(s, s.whiteTexture);
    GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));

    GL_CHECK(glActiveTexture(GL_TEXTURE0));
    GL_CHECK(glEnable(GL_BLEND));
    // Noted together with the glEnable above so that applyBlend knows it. The blend function is
    // still marked unknown, so the first blended batch sets it.
    s.blendOn = 1;
    GL_CHECK(glDisable(GL_DEPTH_TEST));
    GL_CHECK(glDisable(GL_CULL_FACE));
    // Rows of pixels are packed without padding; GL's default of 4 would expect each row to start
    // at a multiple of four bytes.
    GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    GL_CHECK(glPixelStorei(GL_PACK_ALIGNMENT, 1));
    // queueVertices flushes at this size, so the vector does not grow past the reservation.
    s.vertices.reserve(kMaxQuadsPerBatch * 4);
    return true;
}

// Changes only the notes, not GL itself. Each value is one that no real setting equals, so the
// next comparison fails and the call is made.
void invalidateCache(State& s) {
    s.boundTexture = ~0u;
    s.boundFramebuffer = ~0u;
    s.appliedBlend = BlendFunc{~0u, ~0u};
    s.blendOn = -1;
    s.currentProgram = -1;
    s.scissorOn = -1;
    s.appliedScissor = PixelRect{-1, -1, -1, -1};
    s.appliedViewport = PixelRect{-1, -1, -1, -1};
    // A real projection ends in -1, -1, so four zeros never match it and applyTarget uploads it
    // again.
    for (Program& p : s.programs) std::fill(std::begin(p.applied), std::end(p.applied), 0.f);
}

bool ensureProgram(State& s, int kind) {
    Program& p = s.programs[kind];
    // A failed link is remembered and not tried again until setUp resets the programs, so its
    // error is not logged for every batch.
    if (p.id || p.failed) return p.id != 0;
    static const char* const fragments[] = {kFragmentShader, kPlainFragmentShader};
    // Linking leaves the new program in use.
    s.currentProgram = -1;
    p.failed = !linkProgram(p, kVertexShader, fragments[kind]);
    return !p.failed;
}

void useProgram(State& s, int kind) {
    if (s.currentProgram == kind) return;
    // May link and so reset currentProgram, which is why the new kind is noted only at the end.
    ensureProgram(s, kind);
    GL_CHECK(glUseProgram(s.programs[kind].id));
    s.currentProgram = kind;
}

// The cache is emptied first, or useProgram could skip its call. Buffer bindings are not cached,
// so they are made outright; flushBatch relies on both being in place.
void bindDrawingState(State& s) {
    invalidateCache(s);
    useProgram(s, kPlain);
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
    // Opaque drawing leaves the blend function alone. GL keeps it while blending is off, so
    // appliedBlend stays true for the next blended batch.
    if (opaque || s.appliedBlend == blend) return;
    GL_CHECK(glBlendFunc(blend.src, blend.dst));
    s.appliedBlend = blend;
}

void applyTarget(State& s) {
    if (s.targets.empty()) return;
    const Target& t = s.targets.back();
    bindFramebuffer(s, t.framebuffer);
    PixelRect vp{t.originX, t.originY, t.pixelWidth, t.pixelHeight};
    if (vp != s.appliedViewport) {
        GL_CHECK(glViewport(vp.x, vp.y, vp.w, vp.h));
        s.appliedViewport = vp;
    }
    // A uniform belongs to its program, so the projection goes to the current one and is
    // remembered per program. After a change of program this function has to run again.
    if (s.currentProgram >= 0) {
        // World 0..w maps onto clip space -1..1 (both axes, y up).
        Program& p = s.programs[s.currentProgram];
        // For a world 800 wide the x factor is 2 / 800 = 0.0025: x = 0 lands on -1, 400 on 0 and
        // 800 on 1.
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
        // Only the innermost scissor reaches GL, so a nested one has to be cut to the outer one
        // before it is pushed if it is to stay inside it.
        const PixelRect& r = t.scissors.back();
        if (r != s.appliedScissor) {
            GL_CHECK(glScissor(r.x, r.y, r.w, r.h));
            s.appliedScissor = r;
        }
    }
}

// Does not flush: quads still waiting in the batch would be drawn over the clear, so flush first
// where they belong beneath it.
void clearTarget(State& s, const Color4F& color) {
    applyTarget(s);
    if (s.countFill && !s.targets.empty()) {
        // Counted inside the viewport (bands beside a letterboxed frame are left out).
        const Target& t = s.targets.back();
        (t.framebuffer == 0 ? s.fill.screenCleared : s.fill.targetCleared) += static_cast<double>(reach(t).area());
    }
    // Targets hold premultiplied colour.
    GL_CHECK(glClearColor(color.r * color.a, color.g * color.a, color.b * color.a, color.a));
    // glClear obeys the scissor but not the viewport, so without a scissor it also fills the
    // framebuffer outside the viewport.
    GL_CHECK(glClear(GL_COLOR_BUFFER_BIT));
}

// GL may give a deleted texture's name to a new one, so code deleting the bound texture must reset
// boundTexture, or the new one's bind could be skipped here.
void bindTexture(State& s, GLuint glId) {
    if (s.boundTexture == glId) return;
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, glId));
    s.boundTexture = glId;
}

// Reads four vertices from v, in Quad's corner order, and copies them. The texture object is kept
// as a bare pointer, so it must live until the batch is flushed.
void queueVertices(State& s, GLuint tex, const Texture* texture, bool nearest, bool opaque, int program,
                   const BlendFunc& blend, const QuadVertex* v) {
    // Two opaque quads match whatever their blend functions, since blending is off for both.
    const bool sameBlend = opaque ? s.batchOpaque : (!s.batchOpaque && blend == s.batchBlend);
    if (!s.vertices.empty() && (tex != s.batchTexture || nearest != s.batchNearest || !sameBlend ||
                                program != s.batchProgram || s.vertices.size() >= kMaxQuadsPerBatch * 4)) {
        // Has to come before the batch settings below are overwritten, because the waiting quads
        // are drawn with the old ones.
        flushBatch(s);
    }
    s.batchTexture = tex;
    s.batchTextureObject = texture;
    s.batchNearest = nearest;
    s.batchOpaque = opaque;
    s.batchProgram = program;
    s.batchBlend = blend;
    s.vertices.insert(s.vertices.end(), v, v + 4);
}

void flushBatch(State& s) {
    if (s.vertices.empty()) return;
    if (s.targets.empty() || s.targets.back().recording) {
        // Quads drawn outside any frame or target go nowhere.
        s.vertices.clear();
        return;
    }
    // The program comes before the target, as applyTarget sends the projection to the current
    // program. The texture is bound before its filter is applied, because GL sets filters on the
    // bound texture.
    useProgram(s, s.batchProgram);
    applyTarget(s);
    bindTexture(s, s.batchTexture);
    if (s.batchTextureObject) s.batchTextureObject->applyFilter(s.batchNearest);
    applyBlend(s, s.batchOpaque, s.batchBlend);
    const size_t bytes = s.vertices.size() * sizeof(QuadVertex);
    // At 20 bytes a vertex a quad takes 80 and the store 655360. After 8190 quads the offset is
    // 655200; three more need 240 bytes, which passes the end, so writing starts over at 0.
    if (s.streamOffset + bytes > kStreamBytes) {
        // Full: a fresh store, so the GL need not wait for draws still using the old one.
        GL_CHECK(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kStreamBytes), nullptr, GL_STREAM_DRAW));
        s.streamOffset = 0;
    }
    // Writes only past the vertices of earlier draws, which GL may not have read yet.
    GL_CHECK(glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(s.streamOffset),
                             static_cast<GLsizeiptr>(bytes), s.vertices.data()));
    const GLsizei stride = sizeof(QuadVertex);
    // With a vertex buffer bound, GL takes these pointers as byte offsets into it. They are set
    // for every batch because the offset moves, while the indices always count from 0.
    const char* base = reinterpret_cast<const char*>(s.streamOffset);
    GL_CHECK(glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(QuadVertex, x)));
    GL_CHECK(glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(QuadVertex, u)));
    // GL_TRUE scales the colour bytes to 0..1, so 255 reaches the shader as 1.0.
    GL_CHECK(glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(QuadVertex, r)));
    if (s.countFill) {
        ++s.fill.draws;
        // Must run before the vertices are cleared below.
        countBatch(s);
    }
    // Four vertices make six indices: three quads are 12 vertices and 18 indices.
    GLsizei count = static_cast<GLsizei>(s.vertices.size() / 4 * 6);
    GL_CHECK(glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr));
    s.streamOffset += bytes;
    ++s.drawCalls;
    s.vertices.clear();
    // Forgets the texture once drawn, so no pointer to it outlives the batch.
    s.batchTextureObject = nullptr;
}

void pushLevel(State& s, uint32_t framebufferId, const PixelMapping& mapping) {
    // The waiting quads belong to the target that is still on top, so they are drawn before
    // another covers it.
    flushBatch(s);
    // Outside a frame the cache may be stale and the program unbound.
    if (s.targets.empty()) bindDrawingState(s);
    Target t;
    // Copies just the mapping part. The other fields keep their defaults, so a new level starts
    // without scissors, even when the one below has some.
    static_cast<PixelMapping&>(t) = mapping;
    t.framebuffer = framebufferId;
    s.targets.push_back(t);
    applyTarget(s);
}

}  // namespace eng::gl
