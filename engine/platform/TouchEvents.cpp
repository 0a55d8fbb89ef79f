#include "engine/platform/TouchEvents.hpp"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "engine/platform/Input.hpp"

namespace eng {
namespace {

// The device named in the touches a host hands in.
constexpr SDL_TouchID kHostTouchDevice = 0x7f00;

// The mouse is touch 0; fingers count from 1.
int touchId(SDL_FingerID finger) { return static_cast<int>(finger & 0x7fffffff) + 1; }

#ifdef __EMSCRIPTEN__
EM_BOOL onPageTouchCancel(int, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i)
        if (e->touches[i].isChanged) queueTouch(TouchAction::Cancel, e->touches[i].identifier, 0.f, 0.f);
    return EM_TRUE;
}
#endif

}  // namespace

uint32_t touchCancelEventType() {
    // Registered once, whichever thread asks first.
    static const uint32_t type = SDL_RegisterEvents(1);
    return type;
}

bool queueTouch(TouchAction action, int64_t finger, float x, float y) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
    SDL_Event e{};
    switch (action) {
        case TouchAction::Down: e.type = SDL_FINGERDOWN; break;
        case TouchAction::Move: e.type = SDL_FINGERMOTION; break;
        case TouchAction::Up: e.type = SDL_FINGERUP; break;
        case TouchAction::Cancel: e.type = touchCancelEventType(); break;
    }
    e.tfinger.touchId = kHostTouchDevice;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1.f;
    return SDL_PushEvent(&e) == 1;
}

bool dispatchTouchEvent(const SDL_Event& e, float windowWidth, float windowHeight) {
    const uint32_t cancel = touchCancelEventType();
    if (e.type != SDL_FINGERDOWN && e.type != SDL_FINGERMOTION && e.type != SDL_FINGERUP && e.type != cancel)
        return false;
    const int id = touchId(e.tfinger.fingerId);
    if (e.type == cancel) {
        viewTouchCancel(id);
        return true;
    }
    // Finger positions are fractions of the whole window, bands included.
    const Vec2 view(e.tfinger.x * windowWidth, e.tfinger.y * windowHeight);
    if (e.type == SDL_FINGERDOWN)
        viewTouchDown(id, view);
    else if (e.type == SDL_FINGERMOTION)
        viewTouchMove(id, view);
    else
        viewTouchUp(id, view);
    return true;
}

void listenForPageTouchCancels() {
#ifdef __EMSCRIPTEN__
    // SDL's own handler lifts the finger; without it, SDL still thinks the
    // finger down and sends the lift it missed before that finger's next
    // touch, which reaches no touch any more.
    touchCancelEventType();
    emscripten_set_touchcancel_callback("#canvas", nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback("#canvas", nullptr, EM_FALSE, onPageTouchCancel);
#endif
}

}  // namespace eng
