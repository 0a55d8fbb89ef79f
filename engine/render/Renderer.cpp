/*
 * Keeps a stack of targets whose bottom level records a frame as quads and clips, to be planned
 * and drawn once the frame is complete. beginRecording replaces the stack with one recording
 * level. drawQuad, pushScissor and clearCurrentTarget look at the top level and write to the
 * record, to the innermost open group, or to GL through a shared batch. endRecording closes the
 * record and drawRecord draws it on a level pushed for the purpose. The state is shared by all
 * these calls, so clip changes and pops flush the batch first: queued quads belong to what was set
 * before.
 */
#include "engine/render/Renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.hpp"
#include "engine/render/Backdrop.hpp"
#include "engine/render/FrameDrawing.hpp"
#include "engine/render/FramePlan.hpp"
#include "engine/render/GlState.hpp"
#include "engine/render/Texture.hpp"

namespace eng {

using namespace gl;

namespace {

// The last two arguments are the target's pixels per world unit: 1920 pixels over a world 960 wide
// give 2.
bool pixelExactOn(const Target& t, const Texture& texture, const Quad& q) {
    return isPixelExact(q, texture.width(), texture.height(), static_cast<float>(t.pixelWidth) / t.worldWidth,
                        static_cast<float>(t.pixelHeight) / t.worldHeight);
}

// A target of width x height pixels whose world is its pixels.
PixelMapping pixelForPixel(int width, int height) {
    PixelMapping m;
    m.pixelWidth = width;
    m.pixelHeight = height;
    // At least 1, because pixelExactOn divides by the world size.
    m.worldWidth = static_cast<float>(std::max(1, width));
    m.worldHeight = static_cast<float>(std::max(1, height));
    return m;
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
    // The context is compared too: GL objects belong to the context they were made in, so a
    // different one needs the set-up again.
    if (s.programs[kPlain].id && s.context == current) return true;
    return setUp(s, current);
}

void Renderer::beginRecording(int x, int y, int fbWidth, int fbHeight, float designWidth, float designHeight,
                              const Color4F& clearColor, const PixelRect& screenArea) {
    if (!initGL()) return;
    State& s = state();
    // Quads still queued belong to the old targets, so they go out before the stack is cleared.
    flush();
    bindDrawingState(s);
    s.targets.clear();
    Target screen;
    screen.framebuffer = 0;
    screen.originX = x;
    screen.originY = y;
    screen.pixelWidth = fbWidth;
    screen.pixelHeight = fbHeight;
    // A design size of zero or less falls back to the pixel size, which keeps the world size
    // usable as a divisor and makes one unit one pixel.
    screen.worldWidth = designWidth > 0.f ? designWidth : static_cast<float>(fbWidth);
    screen.worldHeight = designHeight > 0.f ? designHeight : static_cast<float>(fbHeight);
    screen.recording = true;
    s.targets.push_back(screen);
    s.drawCalls = 0;
    s.fill = FillCount();
    s.groups.clear();
    FrameRecord& r = s.record;
    r.items.clear();
    r.clips.clear();
    // Copies just the PixelMapping part of the target, so the record can be drawn later without
    // the target stack.
    static_cast<PixelMapping&>(r) = screen;
    r.clearColor = clearColor;
    r.screen = screenArea;
    r.backdrop = Backdrop();
}

const FrameRecord& Renderer::endRecording() {
    State& s = state();
    flush();
    // Render targets pushed during the frame must have been popped; the screen
    // stays bound so the frame can be read back or shown.
    if (s.targets.size() > 1) {
        log("renderer: %zu render targets still pushed at the end of the frame", s.targets.size() - 1);
        // The bottom level is the screen itself; cutting back to it lets the code below close the
        // right level.
        s.targets.resize(1);
    }
    if (!s.groups.empty()) {
        log("renderer: %zu groups still open at the end of the frame", s.groups.size());
        s.groups.clear();
    }
    if (!s.targets.empty()) {
        // From here on quads for this level are no longer recorded but go straight to the batch.
        s.targets.back().recording = false;
        s.targets.back().scissors.clear();
        s.targets.back().clipIndices.clear();
        // The game's screen (a frame given its framebuffer) has a backdrop; other frames clear to their colour.
        if (!s.record.screen.empty()) chooseBackdrop(s.record);
    }
    return s.record;
}

void Renderer::beginFrame(int fbWidth, int fbHeight, float designWidth, float designHeight,
                          const Color4F& clearColor) {
    beginRecording(0, 0, fbWidth, fbHeight, designWidth, designHeight, clearColor);
}

void Renderer::beginFrame(int x, int y, int width, int height, float designWidth, float designHeight,
                          const Color4F& clearColor, const PixelRect& screen) {
    beginRecording(x, y, width, height, designWidth, designHeight, clearColor, screen);
}

void Renderer::endFrame() {
    const FrameRecord& record = endRecording();
    // The stack is empty when beginRecording could not set up GL; the record would then be an
    // older one or blank, so nothing is drawn.
    if (state().targets.empty()) return;
    drawRecord(record, 0, {});
}

FramePlan Renderer::planRecord(const FrameRecord& record) {
    // Entry i describes the picture of item i. Flat quads, and items whose texture was forgotten
    // during recording, keep a default entry so that the indices still match.
    std::vector<PlanPicture> pictures(record.items.size());
    for (size_t i = 0; i < record.items.size(); ++i)
        if (const Texture* tex = record.items[i].texture)
            pictures[i] = PlanPicture{tex->width(), tex->height(), &tex->coverage()};
    return planFrame(record, pictures);
}

void Renderer::drawRecord(const FrameRecord& record, uint32_t framebufferId, const std::vector<PixelRect>& areas) {
    drawRecord(record, framebufferId, areas, planRecord(record));
}

void Renderer::drawRecord(const FrameRecord& record, uint32_t framebufferId, const std::vector<PixelRect>& areas,
                          const FramePlan& plan) {
    State& s = state();
    if (!s.programs[kPlain].id && !initGL()) return;
    // The record brings its own mapping as a new level, so drawing it does not depend on what is
    // on the stack; the level below is applied again afterwards.
    pushLevel(s, framebufferId, record);
    drawPlannedFrame(s, record, plan, areas);
    s.targets.pop_back();
    if (!s.targets.empty()) applyTarget(s);
}

void Renderer::copyTexture(const Texture& texture, uint32_t framebufferId, int width, int height) {
    State& s = state();
    if (!s.programs[kPlain].id && !initGL()) return;
    pushLevel(s, framebufferId, pixelForPixel(width, height));
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Framebuffer rows run bottom-up, so the bottom edge samples v = 0.
    const QuadVertex q[4] = {{0.f, 0.f, 0.f, 0.f, 255, 255, 255, 255},
                             {w, 0.f, 1.f, 0.f, 255, 255, 255, 255},
                             {0.f, h, 0.f, 1.f, 255, 255, 255, 255},
                             {w, h, 1.f, 1.f, 255, 255, 255, 255}};
    // The two flags ask for nearest sampling and for drawing as opaque. Without blending the
    // texture's alpha replaces the framebuffer's instead of being mixed with it.
    queueVertices(s, texture.glId(), &texture, true, true, kPlain, BlendFunc(), q);
    // The batch has to go out while the level it was queued for is still on the stack.
    flush();
    s.targets.pop_back();
    if (!s.targets.empty()) applyTarget(s);
}

void Renderer::copyToTexture(uint32_t framebufferId, const Texture& texture, const PixelRect& area) {
    State& s = state();
    if (area.empty()) return;
    // Queued quads may be meant for this framebuffer, so they have to land before its pixels are
    // copied.
    flush();
    bindFramebuffer(s, framebufferId);
    bindTexture(texture.glId());
    GL_CHECK(glCopyTexSubImage2D(GL_TEXTURE_2D, 0, area.x, area.y, area.x, area.y, area.w, area.h));
    if (s.countFill) s.fill.copied += static_cast<double>(area.area());
}

// Takes one of three ways: into the innermost group while one is open, into the frame record with
// the current clip, or, on a level that does not record, into the batch at once.
void Renderer::drawQuad(const Texture* texture, const Quad& quad, const BlendFunc& blend) {
    State& s = state();
    if (!s.programs[kPlain].id && !initGL()) return;
    // A picture is read when first drawn; one that cannot be is left out.
    if (texture && !texture->ready()) return;
    if (!s.targets.empty() && s.targets.back().recording) {
        Target& t = s.targets.back();
        DrawItem item;
        item.texture = texture;
        // Serial and version are noted beside the pointer, so a later comparison can tell another
        // texture or changed content even at the same address. Flat quads have 0 for both.
        item.serial = texture ? texture->serial() : 0;
        item.version = texture ? texture->version() : 0;
        item.blend = blend;
        item.quad = quad;
        if (!s.groups.empty()) {
            GroupRecord& g = s.groups.back();
            // A group's picture is built from premultiplied "over" quads; one quad with another
            // blend rules that out for the whole group.
            if (!(blend == BlendFunc::alphaPremultiplied())) g.cacheable = false;
            // Quads placed by an inner group form a run of their own, so drawing after them opens
            // a new run and the order is kept.
            if (g.runs.empty() || g.runs.back().placed) g.runs.emplace_back();
            g.runs.back().items.push_back(item);
            return;
        }
        // An index into the record's clips, or -1 for no clip.
        item.clip = t.clipIndices.empty() ? -1 : t.clipIndices.back();
        s.record.items.push_back(item);
        return;
    }
    if (!s.targets.empty()) {
        Target& t = s.targets.back();
        // Widens the box of what was drawn, which popTarget returns. The first vertex sets the
        // box, since its starting values mean nothing.
        for (const QuadVertex& v : quad.v) {
            const bool first = !t.drewAny;
            t.drawnX0 = first ? v.x : std::min(t.drawnX0, v.x);
            t.drawnX1 = first ? v.x : std::max(t.drawnX1, v.x);
            t.drawnY0 = first ? v.y : std::min(t.drawnY0, v.y);
            t.drawnY1 = first ? v.y : std::max(t.drawnY1, v.y);
            t.drewAny = true;
        }
    }
    const bool nearest = texture && !s.targets.empty() && pixelExactOn(s.targets.back(), *texture, quad);
    // Opaque needs all three: full alpha in the vertex colours, an "over" blend, and a texture
    // known to have no transparent texels. Unknown coverage counts as transparent.
    const bool opaque = allOpaqueColour(quad) && overBlend(blend) &&
                        (!texture || (texture->coverage().known && texture->coverage().opaque));
    queueVertices(s, texture ? texture->glId() : s.whiteTexture, texture, nearest, opaque,
                  allWhite(quad) ? kPlain : kModulate, blend, quad.v);
}

void Renderer::finishSetUp() {
    State& s = state();
    // Without the plain program initGL has not succeeded, and there is nothing to complete.
    if (s.programs[kPlain].id) ensureProgram(s, kModulate);
}

void Renderer::flush() { flushBatch(state()); }

uint32_t Renderer::drawCallsThisFrame() const { return state().drawCalls; }

void Renderer::countFill(bool on) { state().countFill = on; }

const FillCount& Renderer::fillThisFrame() const { return state().fill; }

bool Renderer::beginGroup() {
    State& s = state();
    // Looks at the top level, so a render target pushed during the frame refuses groups although
    // the screen below is still recording.
    if (s.targets.empty() || !s.targets.back().recording) return false;
    s.groups.emplace_back();
    return true;
}

GroupRecord Renderer::endGroup() {
    State& s = state();
    if (s.groups.empty()) return GroupRecord();
    // Groups nest as a stack: this takes the innermost one, and drawing goes on into the group
    // around it. The caller owns what is returned.
    GroupRecord g = std::move(s.groups.back());
    s.groups.pop_back();
    return g;
}

bool Renderer::inGroup() const { return !state().groups.empty(); }

void Renderer::placeInGroup(const std::vector<DrawItem>& items) {
    State& s = state();
    if (s.groups.empty() || items.empty()) return;
    GroupRun run;
    run.items = items;
    run.placed = true;
    s.groups.back().runs.push_back(std::move(run));
}

void Renderer::pushScissor(const Rect& worldRect) {
    State& s = state();
    if (s.targets.empty()) return;
    // Quads already queued were drawn under the old clip and must not be cut by the new one.
    flush();
    Target& t = s.targets.back();
    PixelRect r = pixelRectOf(t, worldRect);
    if (!t.scissors.empty()) {
        const PixelRect& outer = t.scissors.back();
        // Intersects with the enclosing clip, which already holds all those outside it. An outer
        // 0..100 and an inner 50..150 leave 50..100; where they do not meet, the size becomes 0
        // instead of negative.
        const int x0 = std::max(r.x, outer.x), y0 = std::max(r.y, outer.y);
        const int x1 = std::min(r.x + r.w, outer.x + outer.w), y1 = std::min(r.y + r.h, outer.y + outer.h);
        r = PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    // Pushed even when empty, so that each push has its matching pop.
    t.scissors.push_back(r);
    // A clip inside a group: what it drew is drawn as it is.
    if (t.recording && !s.groups.empty()) s.groups.back().cacheable = false;
    if (t.recording) {
        // Clips are appended to the record and stay there after popScissor, because recorded items
        // refer to them by index; clipIndices tracks which one is current.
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
    if (!s.programs[kPlain].id && !initGL()) return;
    pushLevel(s, framebufferId, pixelForPixel(width, height));
}

Rect Renderer::popTarget() {
    State& s = state();
    if (s.targets.empty()) return Rect();
    flush();
    const Target& t = s.targets.back();
    Rect drawn;
    if (t.drewAny) {
        // Rounds outwards, adds a pixel on each side and stays inside the target: quads from 10.4
        // to 20.2 on a target 64 wide give 9 to 22. World units are pixels here, as pushTarget
        // maps them one to one.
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
    if (t.recording && !s.groups.empty()) {
        s.groups.back().cacheable = false;
        return;
    }
    if (t.recording) {
        // The screen is cleared when the frame is drawn; clearing it again
        // replaces what is inside the clip with the colour.
        const Color4B c(static_cast<uint8_t>(std::lround(color.r * color.a * 255.f)),
                        static_cast<uint8_t>(std::lround(color.g * color.a * 255.f)),
                        static_cast<uint8_t>(std::lround(color.b * color.a * 255.f)),
                        static_cast<uint8_t>(std::lround(color.a * 255.f)));
        if (t.clipIndices.empty()) {
            // Without a clip everything recorded so far would be covered, so it is dropped. The
            // clips stay, as their indices are still in use.
            s.record.items.clear();
            s.record.clearColor = color;
            return;
        }
        const float w = t.worldWidth, h = t.worldHeight;
        Quad q;
        const float xs[4] = {0, w, 0, w}, ys[4] = {0, 0, h, h};
        for (int i = 0; i < 4; ++i) q.v[i] = QuadVertex{xs[i], ys[i], 0.f, 0.f, c.r, c.g, c.b, c.a};
        // One and zero as blend factors replace what is there, alpha included. No group is open at
        // this point, so the quad is recorded with the current clip, which cuts it to size.
        drawQuad(nullptr, q, BlendFunc{kGlOne, kGlZero});
        return;
    }
    if (t.scissors.empty()) {
        // A clear touches pixels as drawing does, so it counts towards the box popTarget returns:
        // the whole target here, the clip's rectangle below.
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
    // Makes the top level's framebuffer the one that is read, whatever was bound in between.
    if (!s.targets.empty()) applyTarget(s);
    image.width = width;
    image.height = height;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    image.rgba.resize(rowBytes * static_cast<size_t>(height));
    uint8_t* data = image.rgba.data();
    GL_CHECK(glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, data));
    // GL rows run bottom to top; pictures top to bottom.
    std::vector<uint8_t> row(rowBytes);
    // Swaps rows from both ends towards the middle; with an odd height the middle row stays where
    // it is.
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
        // Colour cannot be recovered at alpha 0, and the division below would be by zero.
        if (a == 0) {
            data[i] = data[i + 1] = data[i + 2] = 0;
            continue;
        }
        for (size_t c = 0; c < 3; ++c) {
            // Divides by alpha, rounding to nearest: 64 at alpha 128 becomes (16320 + 64) / 128 =
            // 128. The cap is for colour above its alpha, which would exceed 255.
            data[i + c] = static_cast<uint8_t>(std::min(255u, (data[i + c] * 255u + a / 2) / a));
        }
    }
    return image;
}

uint32_t Renderer::createFramebuffer(const Texture& texture, uint32_t& status) {
    // Bound only briefly: what the renderer has bound is put back.
    GLint previous = 0;
    // The calls below go to GL directly, past the cached binding, which stays true only because
    // the old framebuffer is bound again.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.glId(), 0);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status == GL_FRAMEBUFFER_COMPLETE) return fbo;
    // An incomplete framebuffer is deleted here, so a caller that gets 0 has nothing to release.
    glDeleteFramebuffers(1, &fbo);
    return 0;
}

void Renderer::deleteFramebuffer(uint32_t framebufferId) {
    if (!framebufferId) return;
    // Comes before the deletion, so that quads still queued for the framebuffer can be drawn while
    // it exists.
    forgetFramebuffer(framebufferId);
    GLuint fbo = framebufferId;
    glDeleteFramebuffers(1, &fbo);
}

void Renderer::bindTexture(uint32_t glId) { gl::bindTexture(state(), glId); }

void Renderer::forgetTexture(uint32_t glId) {
    State& s = state();
    // Queued quads still need the texture, so this has to be called before its GL name is deleted.
    if (!s.vertices.empty() && s.batchTexture == glId) flush();
    // GL may give the same name to a new texture; with the cache reset, binding that one is not
    // skipped as already done.
    if (s.boundTexture == glId) s.boundTexture = ~0u;
    // A picture dying while its frame is recorded is left out of the frame.
    if (!s.targets.empty() && s.targets.front().recording) {
        // The recording level is the bottom one, hence the test of front(): it also holds while a
        // render target is pushed. Open groups are searched as well, as their items are not in the
        // record yet.
        auto leaveOut = [glId](DrawItem& item) {
            if (item.texture && item.texture->glId() == glId) {
                item.texture = nullptr;
                // Flat quads are recorded with serial 0, so this value keeps a lost picture apart
                // from them.
                item.serial = ~0ull;
            }
        };
        for (DrawItem& item : s.record.items) leaveOut(item);
        for (GroupRecord& g : s.groups)
            for (GroupRun& run : g.runs)
                for (DrawItem& item : run.items) leaveOut(item);
    }
}

void Renderer::forgetFramebuffer(uint32_t framebufferId) {
    State& s = state();
    for (const Target& t : s.targets) {
        // The default framebuffer, 0, is not a render target that can be destroyed.
        if (t.framebuffer == framebufferId && framebufferId != 0) {
            log("renderer: a render target was destroyed while drawing into it");
            flush();
            break;
        }
    }
    // As with textures, a reused name must not be taken for the one still bound.
    if (s.boundFramebuffer == framebufferId) s.boundFramebuffer = ~0u;
}

}  // namespace eng
