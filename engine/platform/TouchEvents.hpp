#pragma once
// Touches from the platform's event queue: SDL's finger events (a touch
// screen on the desktop, the page's touch events), a cancel for the touches
// the system takes away (SDL 2 has no event for it), and touches a host
// hands in from its own thread (the Android activity). Each finger keeps its
// id, and all of them reach the game through the one input path (Input.hpp).
#include <cstdint>

union SDL_Event;

namespace eng {

enum class TouchAction { Down, Move, Up, Cancel };

// Queues a touch for the game's thread; safe from any thread. x and y are
// fractions of the window (0 to 1), as SDL's finger events give them. False
// when the queue does not take it (the engine does not run yet, or the
// queue is full).
bool queueTouch(TouchAction action, int64_t finger, float x, float y);

// The registered event type of a cancelled touch (an SDL finger event with
// this type).
uint32_t touchCancelEventType();

// Sends a finger event (SDL's or a cancel) to the game, in view pixels of a
// window of that size; false for any other event.
bool dispatchTouchEvent(const SDL_Event& event, float windowWidth, float windowHeight);

// In a page: the browser's touchcancel becomes a cancel, where SDL would
// make a lift of it.
void listenForPageTouchCancels();

}  // namespace eng
