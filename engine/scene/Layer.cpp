/*
 * Makes layers and scenes as large as the window, read once at init, so a later window size does
 * not reach them here.
 */
#include "engine/scene/Layer.hpp"

#include "engine/scene/Director.hpp"

namespace eng {

Layer* Layer::create() { return createAndInit<Layer>(); }

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
    return true;
}

Scene* Scene::create() { return createAndInit<Scene>(); }

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
    return true;
}

std::string Scene::screenName() {
    // The screen's layer is the first child that was added, whatever its z.
    Node* first = nullptr;
    // Sorting moves low z to the front, so position proves nothing: z 5 with arrival 10 still
    // beats z -1 with arrival 11.
    for (Node* c : m_children)
        if (!first || c->arrivalOrder() < first->arrivalOrder()) first = c;
    return first ? first->className() : className();
}

}  // namespace eng
