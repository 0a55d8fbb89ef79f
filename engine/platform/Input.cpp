/*
 * Turns view positions into world units through the director and hands them to its event
 * dispatcher, with the touch id unchanged. Key codes and cancelled touches carry no position and
 * pass straight on.
 */
#include "engine/platform/Input.hpp"

#include "engine/scene/Director.hpp"
#include "engine/scene/EventDispatcher.hpp"

namespace eng {

void viewTouchDown(int id, const Vec2& view) {
    Director* d = Director::getInstance();
    // The bands around a letterboxed frame are not part of the phone.
    if (!d->viewport().containsPoint(view)) return;
    d->getEventDispatcher()->touchBegan(id, d->convertToGL(view));
}

// Unlike a touch down, a move or an up is not held to the viewport, so a drag that leaves the
// frame is still followed and ended.
void viewTouchMove(int id, const Vec2& view) {
    Director* d = Director::getInstance();
    d->getEventDispatcher()->touchMoved(id, d->convertToGL(view));
}

void viewTouchUp(int id, const Vec2& view) {
    Director* d = Director::getInstance();
    d->getEventDispatcher()->touchEnded(id, d->convertToGL(view));
}

void viewTouchCancel(int id) { Director::getInstance()->getEventDispatcher()->touchCancelled(id); }

void keyDown(int keyCode) { Director::getInstance()->getEventDispatcher()->keyPressed(keyCode); }

void keyUp(int keyCode) { Director::getInstance()->getEventDispatcher()->keyReleased(keyCode); }

}  // namespace eng
