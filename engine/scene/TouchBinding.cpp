#include "engine/widgets/TouchBinding.hpp"

#include "engine/scene/Director.hpp"

namespace eng {

EventListenerTouchOneByOne* listenSwallowing(Node* node, std::function<bool(Touch*)> began,
                                             std::function<void(Touch*)> moved,
                                             std::function<void(Touch*, bool cancelled)> ended) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = std::move(began);
    listener->onTouchMoved = std::move(moved);
    listener->onTouchEnded = [ended](Touch* touch) { ended(touch, false); };
    listener->onTouchCancelled = [ended](Touch* touch) { ended(touch, true); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}

void stopListening(Node* node) { Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(node); }

}  // namespace eng
