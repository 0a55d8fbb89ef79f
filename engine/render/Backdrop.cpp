#include "engine/render/Backdrop.hpp"

#include <SDL_opengles2.h>

#include <algorithm>

#include "engine/base/Ref.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"

namespace eng {
namespace {

// The soft picture's side, and the sides it is halved down through (each
// halving averages four texels exactly; the first step only samples).
constexpr int kSoftSides[] = {512, 256, 128, 64, 32};
// Dimmed so that the phone stands out from what is around it.
constexpr uint8_t kDim = 180;
// For a scene without a picture or a colour of its own: the art's evening sky.
constexpr Color4B kCalm{84, 96, 150, 255};

// The picture the soft one was made from, and the part of it shown.
struct Source {
    uint64_t serial = 0;
    float uv[8] = {};
    RefPtr<Texture> soft;
    bool same(const DrawItem& item) const {
        for (int i = 0; i < 4; ++i)
            if (uv[2 * i] != item.quad.v[i].u || uv[2 * i + 1] != item.quad.v[i].v) return false;
        return soft && serial == item.serial;
    }
};
// Kept for the process (never destroyed: its texture must not outlive GL at exit).
Source& source() {
    static Source* kept = new Source();
    return *kept;
}

// The picture as the quad shows it, reduced to a square of kSoftSides' last
// side, its top row first (as an uploaded picture's), mirrored when sampled
// outside it.
Texture* soften(const Texture& picture, const Quad& shown) {
    Renderer& r = Renderer::instance();
    RefPtr<Texture> from(const_cast<Texture*>(&picture));
    // The target's corners (bottom-left, bottom-right, top-left, top-right)
    // take the quad's top-left, top-right, bottom-left, bottom-right: its top
    // row lands in the target's first row.
    QuadVertex uv[4] = {shown.v[2], shown.v[3], shown.v[0], shown.v[1]};
    for (int side : kSoftSides) {
        RefPtr<Texture> to(Texture::createBlank(side, side));
        uint32_t status = 0;
        const uint32_t fbo = to ? r.createFramebuffer(*to, status) : 0;
        if (!fbo) return nullptr;
        r.pushTarget(fbo, side, side);
        const float s = static_cast<float>(side);
        Quad q;
        const float xs[4] = {0, s, 0, s}, ys[4] = {0, 0, s, s};
        for (int i = 0; i < 4; ++i) q.v[i] = QuadVertex{xs[i], ys[i], uv[i].u, uv[i].v, 255, 255, 255, 255};
        r.drawQuad(from.get(), q, BlendFunc{kGlOne, kGlZero});
        r.popTarget();
        r.deleteFramebuffer(fbo);
        to->markChanged(Rect(0, 0, s, s));
        from = to;
        // From now on the first row stays first: v = 0 is the target's bottom.
        const float us[4] = {0, 1, 0, 1}, vs[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) uv[i].u = us[i], uv[i].v = vs[i];
    }
    r.bindTexture(from->glId());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    from->retain();
    from->autorelease();
    return from.get();
}

Color4B dimmed(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const auto dim = [](uint8_t c) { return static_cast<uint8_t>((c * kDim + 127) / 255); };
    return Color4B(dim(r), dim(g), dim(b), a);
}

}  // namespace

void chooseBackdrop(FrameRecord& record) {
    Backdrop& b = record.backdrop;
    b = Backdrop();
    b.on = true;
    const PixelRect frame = record.area();
    for (const DrawItem& item : record.items) {
        if (item.serial == ~0ull || item.clip >= 0) continue;
        const PixelRect box = record.itemBounds(item);
        if (box.area() * 2 < frame.area()) continue;
        const QuadVertex* v = item.quad.v;
        if (!item.texture) {
            // A flat colour of the scene's own, opaque.
            if (v[0].a != 255) continue;
            b.colour = dimmed(v[0].r, v[0].g, v[0].b, 255);
            return;
        }
        const TextureCoverage& coverage = item.texture->coverage();
        if (!coverage.known || !coverage.opaque) continue;
        // Only an upright quad: bottom-left to bottom-right along x.
        if (v[0].y != v[1].y || v[0].x != v[2].x) continue;
        // Where the picture lies on screen, without the item's margin.
        b.box = pixelRectOf(record, boxOf(item.quad));
        b.box.w = std::max(1, b.box.w);
        b.box.h = std::max(1, b.box.h);
        b.colour = dimmed(255, 255, 255, 255);
        // Without bands, a picture over all of the frame leaves nowhere for
        // the backdrop to show: its soft picture is not made (it would cost a
        // few passes and their memory at every new scene), only named.
        if (record.screenArea() == frame && contains(b.box, frame)) {
            b.serial = item.serial;
            return;
        }
        Source& kept = source();
        if (!kept.same(item)) {
            kept.serial = item.serial;
            for (int i = 0; i < 4; ++i) kept.uv[2 * i] = v[i].u, kept.uv[2 * i + 1] = v[i].v;
            kept.soft = soften(*item.texture, item.quad);
        }
        if (!kept.soft) {
            b.box = PixelRect();
            b.colour = Color4B();
            break;
        }
        b.texture = kept.soft.get();
        b.serial = kept.soft->serial();
        return;
    }
    b.colour = kCalm;
}

}  // namespace eng
