#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/audio/Audio.hpp"
#include "engine/platform/FramePacer.hpp"
#include "engine/platform/GLView.hpp"
#include "engine/platform/LoopClock.hpp"
#include "engine/platform/Loops.hpp"
#include "engine/platform/Quit.hpp"
#include "engine/platform/WindowEvents.hpp"
#include "engine/scene/Director.hpp"

namespace eng {
namespace {

double secondsNow() {
    static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
}

}  // namespace

int runWindowed(Application& app) {
    Director* d = Director::getInstance();
    GLView* view = GLView::current();
    FramePacer pacer(d->getAnimationInterval());
    LoopClock clock(pacer.frameSeconds(), secondsNow(), d->isAnimating());
    WindowNeeds needs;
    needs.compose = needs.present = true;
    // For timing the start (tools/start_time.py): the process ends once its first frame is shown.
    const bool quitAfterFirstFrame = std::getenv("TOYPHONE_QUIT_AFTER_FIRST_FRAME") != nullptr;
    bool shownOne = false;
    while (!quitRequested() && stopSignal() == 0) {
        clock.stepDirector(secondsNow(), needs);
        if (!pumpEvents(app, needs)) break;
        if (!d->isAnimating()) {
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        // A window that lost its picture shows all of it again, else what changed.
        const bool lost = needs.present;
        if (needs.compose && pacer.compose()) needs.present = true;
        if (needs.present) {
            pacer.show();
            if (lost)
                view->present();
            else
                view->present(pacer.composer().lastDamage());
            pacer.swapped();
            if (quitAfterFirstFrame) {
                std::fflush(nullptr);
                std::_Exit(0);
            }
            if (!shownOne) firstFrameShown();
            shownOne = true;
        }
        // A device that opened meanwhile starts what was asked of it, once the frame is out.
        Audio::instance().update();
        needs = WindowNeeds();
        const double wait = clock.wakeAfter(pacer.quietFrames()) - secondsNow();
        if (wait > 0.0) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000.0)));
    }
    return stopSignal() ? stoppedStatus() : 0;
}

}  // namespace eng
