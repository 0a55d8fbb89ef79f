#pragma once
// A picture of what a group drew (see Renderer::beginGroup), kept between
// frames and redrawn only where its quads changed, as the frame composer
// keeps the screen's: a layer that only moves is shown as one quad of it.
#include <cstdint>
#include <vector>

#include "engine/base/Ref.hpp"
#include "engine/render/FrameComposer.hpp"
#include "engine/render/FrameRecord.hpp"
#include "engine/render/Texture.hpp"

namespace eng {

class LayerCache {
public:
    LayerCache() = default;
    ~LayerCache();
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // Brings the picture up to date with items (premultiplied "over" quads
    // in whole pixels of the picture's own grid, see texelExact). False when
    // they cannot be kept: nothing drawn, too big, or GL refuses.
    bool update(const std::vector<DrawItem>& items);
    // The picture (valid after a successful update) and where it lies in the
    // items' coordinates; it has a transparent margin around them.
    Texture* texture() const { return m_texture.get(); }
    const PixelRect& area() const { return m_area; }
    // The picture as one quad at its place in the items' coordinates.
    DrawItem quad() const;

private:
    bool resize(int width, int height);

    RefPtr<Texture> m_texture;
    uint32_t m_framebuffer = 0;
    PixelRect m_area;
    bool m_valid = false;
    std::vector<FrameComposer::ItemKey> m_keys;
};

}  // namespace eng
