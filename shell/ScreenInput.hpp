#pragma once
// The listeners every screen registers: one swallowing single-touch listener
// whose handlers first store the touch in the layer's own coordinates, and a
// key listener acting on releases.
#include <functional>

#include "engine/scene/Layer.hpp"
#include "engine/input/EventDispatcher.hpp"

// Each handler but cancelled runs after the touch has been stored as the
// last touch point. A cancelled touch (taken away by the system) brings no
// new point and, unless a screen says otherwise, simply ends: it must never
// act as a lift.
struct TouchHandlers {
    std::function<bool(eng::Touch*)> began = [](eng::Touch*) { return true; };
    std::function<void(eng::Touch*)> moved = [](eng::Touch*) {};
    std::function<void(eng::Touch*)> ended = [](eng::Touch*) {};
    std::function<void(eng::Touch*)> cancelled = [](eng::Touch*) {};
};

// lastTouch must live as long as the layer (it is a member of it).
eng::EventListenerTouchOneByOne* listenForTouches(eng::Layer* layer, eng::Vec2& lastTouch,
                                                  TouchHandlers handlers);
void listenForKeyReleases(eng::Layer* layer, std::function<void(int keyCode)> onReleased);
