#pragma once
// The picture on screen, kept between frames. Each compose records the
// frame, compares it with the one before and redraws only where pixels can
// differ (a quad added, gone, moved, recoloured or showing other pixels, a
// render target drawn into). The redrawing happens in the screen's own
// framebuffer, over the picture before, so every pixel comes out exactly as
// a full redraw there gives it. A framebuffer that keeps its pixels over a
// swap keeps the picture itself; otherwise a copy is kept in a texture,
// copied back before the next redraw and brought up to date after it.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Ref.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"

namespace eng {

class FrameComposer {
public:
    FrameComposer() = default;
    FrameComposer(const FrameComposer&) = delete;
    FrameComposer& operator=(const FrameComposer&) = delete;

    // Records what `draw` hands the renderer for the default framebuffer of
    // framebufferWidth x framebufferHeight pixels, the world worldWidth x
    // worldHeight stretched onto its viewport, and brings the framebuffer and
    // the kept picture up to date. False when nothing changed (the
    // framebuffer is left as it was).
    bool compose(const PixelRect& viewport, int framebufferWidth, int framebufferHeight, float worldWidth,
                 float worldHeight, const Color4F& clearColor, const std::function<void(Renderer&)>& draw);
    // Makes the default framebuffer hold the kept picture (copies it there
    // unless it is known to be there).
    void show();
    // The window's buffers were swapped: unless the framebuffer keeps its
    // pixels, what it holds now is unknown.
    void swapped() { m_shown = m_framebufferKeeps; }
    void setFramebufferKeepsPixels(bool keeps);
    // The next compose draws everything again.
    void invalidate() { m_valid = false; }

    // The rectangles the last compose redrew (empty when nothing changed).
    const std::vector<PixelRect>& lastDamage() const { return m_damage; }
    long lastDamagedPixels() const;
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }

    // The pixels that differ between two recorded frames, as a few rectangles
    // (one covering everything when most of the frame changed). `before` are
    // the frame's items as kept by keysOf.
    struct ItemKey {
        uint64_t serial = 0;
        uint32_t version = 0;
        BlendFunc blend;
        PixelRect clip{-1, -1, -1, -1};
        Quad quad{};
        PixelRect bounds;
    };
    static std::vector<ItemKey> keysOf(const FrameRecord& record);
    static std::vector<PixelRect> damageBetween(const std::vector<ItemKey>& before, const FrameRecord& after);

private:
    bool prepare(int width, int height);

    bool m_framebufferKeeps = false;
    RefPtr<Texture> m_texture;
    int m_width = 0;
    int m_height = 0;
    PixelRect m_viewport;
    bool m_valid = false;
    // The default framebuffer holds the kept picture.
    bool m_shown = false;
    Color4F m_clear;
    Backdrop m_backdrop;
    std::vector<ItemKey> m_keys;
    std::vector<PixelRect> m_damage;
};

}  // namespace eng
