#include "engine/platform/Quit.hpp"

#include <SDL.h>

#include <csignal>

namespace eng {
namespace {

bool& quitFlag() {
    static bool flag = false;
    return flag;
}

volatile std::sig_atomic_t g_stopSignal = 0;

void onStopSignal(int signal) { g_stopSignal = signal; }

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

void catchStopSignals() {
    // SDL would turn these signals into a quit event, which a tour never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // A closed terminal ends a run as Ctrl+C does. A signal the caller
    // ignores (nohup, a shell's background job) stays ignored.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
    // A reader of the trace that stops early must not end the game: the
    // writes fail quietly instead.
    std::signal(SIGPIPE, SIG_IGN);
}

int stopSignal() { return g_stopSignal; }

int stoppedStatus() { return 128 + stopSignal(); }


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
