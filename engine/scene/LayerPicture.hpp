#pragma once
// How a node that only moves is drawn: what it and its children draw is
// recorded in the node's own coordinates and kept in pictures (LayerCache),
// one per run of quads that land texel for texel on its grid; each frame
// only those pictures are drawn where the node now is. Quads that do not
// fit the grid, and nodes inside that move on their own, are drawn as they
// are, in their place in the order. The pictures are redrawn only where
// something in them changed.
#include <memory>
#include <vector>

#include "engine/base/Math.hpp"

namespace eng {

class LayerCache;
class Node;
class Renderer;

class LayerPicture {
public:
    LayerPicture();
    ~LayerPicture();
    // Draws node (its world transform given) from its pictures; false, with
    // nothing drawn, when it is better drawn directly: no frame is being
    // recorded, nothing would come from a picture, or what it draws cannot
    // go into one (clips, other blends).
    bool visit(Node& node, Renderer& renderer, const Affine& world);
    // Pictures kept (for tests).
    size_t pictures() const { return m_caches.size(); }

private:
    std::vector<std::unique_ptr<LayerCache>> m_caches;
};

}  // namespace eng
