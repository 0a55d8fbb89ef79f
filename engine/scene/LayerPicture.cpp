#include "engine/scene/LayerPicture.hpp"

#include "engine/render/FramePlan.hpp"
#include "engine/render/LayerCache.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Node.hpp"

namespace eng {
namespace {

bool fitsTheGrid(const DrawItem& item) {
    const Texture* t = item.texture;
    return texelExact(item.quad, t ? t->width() : 0, t ? t->height() : 0);
}

DrawItem placed(const DrawItem& item, const Affine& m) {
    DrawItem out = item;
    for (QuadVertex& v : out.quad.v) {
        const Vec2 p = m.apply(Vec2(v.x, v.y));
        v.x = p.x;
        v.y = p.y;
    }
    return out;
}

}  // namespace

LayerPicture::LayerPicture() = default;
LayerPicture::~LayerPicture() = default;

bool LayerPicture::visit(Node& node, Renderer& renderer, const Affine& world) {
    if (!renderer.beginGroup()) return false;
    node.visitWith(renderer, Affine::identity());
    const GroupRecord group = renderer.endGroup();
    if (!group.cacheable) return false;

    // Runs cut where a quad does not fit the grid: the quads before it and
    // after it go into pictures of their own, it is drawn as it is.
    std::vector<std::vector<DrawItem>> pieces;
    std::vector<bool> cached;
    for (const GroupRun& run : group.runs) {
        for (const DrawItem& item : run.items) {
            const bool fits = !run.placed && fitsTheGrid(item);
            if (fits && !cached.empty() && cached.back()) {
                pieces.back().push_back(item);
                continue;
            }
            pieces.push_back({item});
            cached.push_back(fits);
        }
    }
    // A run of one quad gains nothing from a picture.
    size_t runs = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (cached[i] && pieces[i].size() < 2) cached[i] = false;
        if (cached[i]) ++runs;
    }
    if (runs == 0) {
        m_caches.clear();
        return false;
    }
    while (m_caches.size() < runs) m_caches.push_back(std::make_unique<LayerCache>());
    m_caches.resize(runs);

    std::vector<DrawItem> out;
    size_t next = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!cached[i]) {
            for (const DrawItem& item : pieces[i]) out.push_back(placed(item, world));
            continue;
        }
        LayerCache& cache = *m_caches[next++];
        if (!cache.update(pieces[i])) return false;
        DrawItem picture = cache.quad();
        picture.serial = picture.texture->serial();
        picture.version = picture.texture->version();
        out.push_back(placed(picture, world));
    }
    // Inside a moving group this node moves on its own: its quads cut that
    // group's run instead of going into its picture.
    if (renderer.inGroup()) {
        renderer.placeInGroup(out);
    } else {
        for (const DrawItem& item : out) renderer.drawQuad(item.texture, item.quad, item.blend);
    }
    return true;
}

}  // namespace eng
