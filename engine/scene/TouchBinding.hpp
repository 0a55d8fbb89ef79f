#pragma once
// Widgets claim and swallow the touches they handle; this binds such a
// listener to a node at scene-graph priority in one call.
#include <functional>

#include "engine/input/EventDispatcher.hpp"

namespace eng {

// ended receives cancelled = true when the touch was cancelled rather than lifted.
EventListenerTouchOneByOne* listenSwallowing(Node* node, std::function<bool(Touch*)> began,
                                             std::function<void(Touch*)> moved,
                                             std::function<void(Touch*, bool cancelled)> ended);

// For the widget's destructor: a widget freed without cleanup (never added to
// the scene, or removed without cleanup) must not leave a listener behind
// whose callbacks point at it.
void stopListening(Node* node);

}  // namespace eng
