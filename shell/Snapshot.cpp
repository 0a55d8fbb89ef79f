#include "shell/Snapshot.hpp"

#include <vector>

#include "engine/scene/RenderTexture.hpp"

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
    // A failed save has logged its one line naming the file and the cause.
    return target->saveToFile(kSnapshotFile);
}
