#include "engine/platform/Quit.hpp"

#include <SDL.h>

namespace eng {
namespace {

bool& quitFlag() {
    static bool flag = false;
    return flag;
}

}  // namespace

void requestQuit() {
    quitFlag() = true;
    // Without an event queue there is no loop to wake; the flag alone carries the request.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

bool quitRequested() { return quitFlag(); }

}  // namespace eng
