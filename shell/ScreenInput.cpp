/*
 * Builds a layer's touch and key listeners and registers them at that layer's scene-graph
 * priority. Touches other than cancelled ones pass through a shared step that converts the point
 * before the screen's own handler sees it.
 */
#include "shell/ScreenInput.hpp"

#include "engine/scene/Director.hpp"

using namespace eng;

EventListenerTouchOneByOne* listenForTouches(Layer* layer, Vec2& lastTouch, TouchHandlers handlers) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    auto store = [layer, &lastTouch](Touch* t) { lastTouch = layer->convertToNodeSpace(t->getLocation()); };
    listener->onTouchBegan = [store, h = handlers.began](Touch* t) {
        store(t);
        return h(t);
    };
    listener->onTouchMoved = [store, h = handlers.moved](Touch* t) {
        store(t);
        h(t);
    };
    listener->onTouchEnded = [store, h = handlers.ended](Touch* t) {
        store(t);
        h(t);
    };
    // No store step here, so after a cancelled touch lastTouch still holds the point of the last
    // began, moved or ended one.
    listener->onTouchCancelled = std::move(handlers.cancelled);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    return listener;
}

void listenForKeyReleases(Layer* layer, std::function<void(int)> onReleased) {
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = std::move(onReleased);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
}
