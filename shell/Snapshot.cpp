#include "shell/Snapshot.hpp"

#include <vector>

#include "engine/core/Log.hpp"
#include "engine/render/RenderTexture.hpp"

using namespace eng;

bool saveSnapshot(Node* root, int width, int height, std::initializer_list<Node*> hidden) {
    if (!root) return false;
    RenderTexture* target = RenderTexture::create(width, height);
    target->begin();
    std::vector<bool> wasVisible;
    for (Node* node : hidden) {
        wasVisible.push_back(node->isVisible());
        node->setVisible(false);
    }
    target->drawNode(root);
    size_t i = 0;
    for (Node* node : hidden) node->setVisible(wasVisible[i++]);
    target->end();
    Renderer::instance().flush();
    if (!target->saveToFile(kSnapshotFile)) {
        eng::log("the snapshot could not be saved; nothing is passed to the host");
        return false;
    }
    return true;
}
