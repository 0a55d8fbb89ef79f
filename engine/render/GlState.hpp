#pragma once
// The renderer's GL side: its two shader programs, the vertex stream, the
// batch of quads waiting for a draw call, the stack of targets drawing goes
// to, and a cache of what GL has set, so that no call sets it again.
// Used by the renderer's own files only.
#include <SDL.h>
#include <SDL_opengles2.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Math.hpp"
#include "engine/render/FrameRecord.hpp"

#ifndef NDEBUG
#define GL_CHECK(call)                  \
    do {                                \
        call;                           \
        ::eng::gl::checkGlError(#call); \
    } while (0)
#else
#define GL_CHECK(call) call
#endif

namespace eng {

class Texture;

namespace gl {

#ifndef NDEBUG
// Logs every GL error pending after `what`.
void checkGlError(const char* what);
#endif

enum ProgramKind { kModulate = 0, kPlain = 1 };

struct Program {
    GLuint id = 0;
    // It would not link (said once): it draws nothing.
    bool failed = false;
    GLint projectionLoc = -1;
    float applied[4] = {0, 0, 0, 0};
};

// One level of the target stack: where drawing goes and how the world maps onto it.
struct Target : PixelMapping {
    GLuint framebuffer = 0;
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
    // Groups being recorded inside the frame, innermost last.
    std::vector<GroupRecord> groups;
    uint32_t drawCalls = 0;
    // Counted only when asked (tests, benchmarks, the fill trace).
    bool countFill = false;
    FillCount fill;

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

// The one state, never destroyed: textures held by other statics may die after it at exit.
State& state();

// Creates the plain program, buffers and the white texture in the current
// context (after losing the old one's, which went with it). False (logged)
// when GL refuses.
bool setUp(State& s, SDL_GLContext current);
void invalidateCache(State& s);
// Links a program of the kind unless it is linked (or would not link).
bool ensureProgram(State& s, int kind);
void useProgram(State& s, int kind);
// The program, buffers and attributes a frame draws with (SDL may have
// touched GL state since the last one).
void bindDrawingState(State& s);
void bindFramebuffer(State& s, GLuint fbo);
void bindTexture(State& s, GLuint glId);
void applyBlend(State& s, bool opaque, const BlendFunc& blend);
// Makes GL match the top of the target stack: framebuffer, viewport, projection, scissor.
void applyTarget(State& s);
void clearTarget(State& s, const Color4F& color);

// Adds a quad to the batch, drawing the batch first when the quad cannot join it.
void queueVertices(State& s, GLuint tex, const Texture* texture, bool nearest, bool opaque, int program,
                   const BlendFunc& blend, const QuadVertex* v);
// Draws the batch into the target on top (quads outside any target, or on a
// screen being recorded, go nowhere).
void flushBatch(State& s);
// Puts a target on top of the stack: framebufferId, the world mapped onto it as given.
void pushLevel(State& s, uint32_t framebufferId, const PixelMapping& mapping);

}  // namespace gl
}  // namespace eng
