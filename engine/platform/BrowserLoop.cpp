// The browser owns the loop and calls browserFrame once per animation frame.
// Play runs as the window's loop does: engine time in whole frames held to
// the clock, a frame composed only when something changed, and between
// changes the loop paused until input or the frame something falls due. A
// tour steps in fixed frames, as many as fit in a few milliseconds, and after
// each shot waits until the page has looked at it (toyphone_tour_resume).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/scene/EventDispatcher.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/FramePacer.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/LoopClock.hpp"
#include "engine/platform/Loops.hpp"
#include "engine/platform/ProgramTourHost.hpp"
#include "engine/platform/RunOptions.hpp"
#include "engine/platform/TouchEvents.hpp"
#include "engine/platform/Tour.hpp"
#include "engine/platform/WindowEvents.hpp"
#include "engine/scene/Director.hpp"

namespace eng {
namespace {

struct BrowserLoop {
    Application* app = nullptr;
    bool hidden = false;
    std::unique_ptr<ProgramTourHost> tourHost;
    std::unique_ptr<TourPlayer> tour;
    bool waitingForPage = false;
    bool drewFirstFrame = false;
    std::unique_ptr<FramePacer> pacer;
    std::unique_ptr<LoopClock> clock;
    WindowNeeds needs;
    bool asleep = false;
    unsigned sleeps = 0;  // which sleep a timer belongs to
};

BrowserLoop& browserLoop() {
    static BrowserLoop loop;
    return loop;
}

constexpr double kTourSliceMs = 10.0;

double secondsNow() { return emscripten_get_now() / 1000.0; }

void wakeBrowserLoop() {
    BrowserLoop& b = browserLoop();
    if (!b.asleep) return;
    b.asleep = false;
    emscripten_resume_main_loop();
}

void wakeAfterTimer(void* which) {
    if (static_cast<unsigned>(reinterpret_cast<uintptr_t>(which)) == browserLoop().sleeps) wakeBrowserLoop();
}

// Input, a resize or the page's own calls end a sleep.
int wakeOnEvent(void*, SDL_Event*) {
    wakeBrowserLoop();
    return 0;
}

// No animation frames until an event, or until `ms` from now (when >= 0).
void sleepBrowserLoop(double ms) {
    BrowserLoop& b = browserLoop();
    b.asleep = true;
    ++b.sleeps;
    emscripten_pause_main_loop();
    if (ms >= 0)
        emscripten_async_call(wakeAfterTimer, reinterpret_cast<void*>(static_cast<uintptr_t>(b.sleeps)),
                              static_cast<int>(ms));
}

void advanceTour(BrowserLoop& b, double start) {
    std::string error;
    TourPlayer::Status status;
    do {
        status = b.tour->advance(*b.tourHost, 1, error);
    } while (status == TourPlayer::Status::Running && emscripten_get_now() - start < kTourSliceMs);
    if (status == TourPlayer::Status::Shot) {
        b.waitingForPage = true;
        EM_ASM({ if (Module.toyphoneTourShot) Module.toyphoneTourShot(UTF8ToString($0)); },
               b.tourHost->lastShot().c_str());
    } else if (status == TourPlayer::Status::Done || status == TourPlayer::Status::Failed) {
        if (status == TourPlayer::Status::Failed) std::fprintf(stderr, "toyphone: %s\n", error.c_str());
        b.tour.reset();
        EM_ASM({ if (Module.toyphoneTourEnded) Module.toyphoneTourEnded($0 != 0, UTF8ToString($1)); },
               status == TourPlayer::Status::Done, error.c_str());
    }
}

void tourFrame(BrowserLoop& b) {
    WindowNeeds ignored;
    pumpEvents(*b.app, ignored);
    if (b.tour && !b.waitingForPage) advanceTour(b, emscripten_get_now());
    Director::getInstance()->drawScene();
}

void playFrame(BrowserLoop& b) {
    Director* d = Director::getInstance();
    b.clock->stepDirector(secondsNow(), b.needs);
    pumpEvents(*b.app, b.needs);
    if (!d->isAnimating()) {
        sleepBrowserLoop(-1);
        return;
    }
    // The browser shows the canvas after a frame that drew into it, and may
    // clear it before the next: the picture is kept aside (FrameComposer).
    if ((b.needs.compose && b.pacer->compose()) || b.needs.present) {
        if (b.needs.present) b.pacer->show();
        b.pacer->swapped();
    }
    b.needs = WindowNeeds();
    const long quiet = b.pacer->quietFrames();
    const double wakeAt = b.clock->wakeAfter(quiet);
    if (quiet > 0) sleepBrowserLoop(std::max(0.0, (wakeAt - secondsNow()) * 1000.0));
}

void browserFrame() {
    BrowserLoop& b = browserLoop();
    if (b.tourHost) tourFrame(b);
    else playFrame(b);
    if (!b.drewFirstFrame) {
        b.drewFirstFrame = true;
        EM_ASM({ if (Module.toyphoneFirstFrame) Module.toyphoneFirstFrame(); });
        firstFrameShown();
    }
}

// A hidden tab gets no animation frames but keeps its sound, so its
// visibility is the page's background, taken as the browser reports it (the
// loop that would read SDL's own event does not run while hidden).
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    BrowserLoop& b = browserLoop();
    if (e->hidden && !b.hidden) {
        b.hidden = true;
        Director::getInstance()->getEventDispatcher()->cancelAllTouches();
        b.app->applicationDidEnterBackground();
    } else if (!e->hidden && b.hidden) {
        b.hidden = false;
        b.app->applicationWillEnterForeground();
        wakeBrowserLoop();
    }
    return EM_FALSE;
}

}  // namespace

extern "C" {
// The page has taken its picture of the last shot: the tour goes on.
EMSCRIPTEN_KEEPALIVE void toyphone_tour_resume() { browserLoop().waitingForPage = false; }
// The browser's back: the back key, pressed and let go.
EMSCRIPTEN_KEEPALIVE void toyphone_back() {
    keyDown(kKeyBack);
    keyUp(kKeyBack);
    browserLoop().needs.compose = true;
    wakeBrowserLoop();
}
// A pack of asset files has arrived: music that waited for its file starts,
// and a screen waiting for its pack looks again.
EMSCRIPTEN_KEEPALIVE void toyphone_data_arrived() {
    Audio::instance().retryMissingMusic();
    wakeBrowserLoop();
}
}

int runInBrowser(Application& app, const RunOptions& options) {
    BrowserLoop& b = browserLoop();
    b.app = &app;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    listenForPageTouchCancels();
    if (!options.script.empty()) {
        std::vector<TourCommand> commands;
        if (int failed = readTour(options.script, commands)) return failed;
        b.tourHost = std::make_unique<ProgramTourHost>(app, false);
        b.tour = std::make_unique<TourPlayer>(std::move(commands));
    } else {
        b.pacer = std::make_unique<FramePacer>(Director::getInstance()->getAnimationInterval());
        b.clock = std::make_unique<LoopClock>(b.pacer->frameSeconds(), secondsNow(), true);
        b.needs.compose = b.needs.present = true;
        SDL_AddEventWatch(wakeOnEvent, nullptr);
    }
    // Never returns: the browser calls browserFrame from now on.
    emscripten_set_main_loop(browserFrame, 0, 1);
    return 0;
}

}  // namespace eng
