#include "engine/platform/Quit.hpp"

#include <SDL.h>

namespace eng {
namespace {

bool& quitFlag() {
    static bool flag = false;
    return flag;
}

std::function<void()>& closeHandler() {
    static std::function<void()> handler;
    return handler;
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

void setCloseHandler(std::function<void()> handler) { closeHandler() = std::move(handler); }

void requestClose() {
    // A copy: the handler may replace itself while it runs.
    std::function<void()> handler = closeHandler();
    if (handler) {
        handler();
    } else {
        requestQuit();
    }
}

}  // namespace eng
