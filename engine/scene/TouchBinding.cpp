/*
 * Registers listeners with the director's event dispatcher, tied to a node at scene-graph
 * priority. The plain bindTouches moves the handlers into a swallowing listener; the lastTouch
 * version wraps three of them to record the point first, then goes through the plain one.
 * stopListening removes the listeners registered for the node, touches and keys alike.
 */
#include "engine/scene/TouchBinding.hpp"

#include "engine/scene/Director.hpp"
#include "engine/scene/Node.hpp"

namespace eng {

EventListenerTouchOneByOne* bindTouches(Node* node, TouchHandlers handlers) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = std::move(handlers.began);
    listener->onTouchMoved = std::move(handlers.moved);
    listener->onTouchEnded = std::move(handlers.ended);
    listener->onTouchCancelled = std::move(handlers.cancelled);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}

EventListenerTouchOneByOne* bindTouches(Node* node, Vec2& lastTouch, TouchHandlers handlers) {
    // Holds a raw node pointer and a reference, so both must outlive the listener's last callback.
    auto store = [node, &lastTouch](Touch* t) { lastTouch = node->convertToNodeSpace(t->getLocation()); };
    // The point is stored even when h then refuses the touch; cancelled is passed on unwrapped and
    // leaves lastTouch alone.
    return bindTouches(node, {[store, h = std::move(handlers.began)](Touch* t) {
                                  store(t);
                                  return h(t);
                              },
                              [store, h = std::move(handlers.moved)](Touch* t) {
                                  store(t);
                                  h(t);
                              },
                              [store, h = std::move(handlers.ended)](Touch* t) {
                                  store(t);
                                  h(t);
                              },
                              std::move(handlers.cancelled)});
}

void bindKeyReleases(Node* node, std::function<void(int)> onReleased) {
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = std::move(onReleased);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
}

void stopListening(Node* node) { Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(node); }

}  // namespace eng
