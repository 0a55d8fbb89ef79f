#pragma once
// Binding touches and keys to a node: the one way screens and widgets listen.
// A touch listener made here claims and swallows the touches its began
// accepts, at scene-graph priority (EventDispatcher.hpp).
#include <functional>

#include "engine/base/Math.hpp"
#include "engine/scene/EventDispatcher.hpp"

namespace eng {

class Node;

// What a bound touch does. began claims the touch by returning true (by
// default every touch); the others do nothing unless given. A cancelled
// touch (taken away by the system) brings no new point and must never act
// as a lift.
struct TouchHandlers {
    std::function<bool(Touch*)> began = [](Touch*) { return true; };
    std::function<void(Touch*)> moved = [](Touch*) {};
    std::function<void(Touch*)> ended = [](Touch*) {};
    std::function<void(Touch*)> cancelled = [](Touch*) {};
};

EventListenerTouchOneByOne* bindTouches(Node* node, TouchHandlers handlers);
// The same, each handler but cancelled running after the touch was stored
// in lastTouch, in the node's own coordinates. lastTouch must live as long
// as the node (a member of it).
EventListenerTouchOneByOne* bindTouches(Node* node, Vec2& lastTouch, TouchHandlers handlers);
// A key listener bound to the node, acting on releases.
void bindKeyReleases(Node* node, std::function<void(int keyCode)> onReleased);

// For a widget's destructor: a widget freed without cleanup (never added to
// the scene, or removed without cleanup) must not leave a listener behind
// whose callbacks point at it.
void stopListening(Node* node);

}  // namespace eng
