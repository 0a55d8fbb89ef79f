#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/audio/Audio.hpp"
#include "engine/platform/FramePacer.hpp"
#include "engine/platform/GLView.hpp"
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
    GLView* view = d->getOpenGLView();
    FramePacer pacer(d->getAnimationInterval());
    const double frame = pacer.frameSeconds();
    // A stall longer than this (a debugger, a slow disk) is not made up for:
    // the game must not be flung forward.
    constexpr double kLongestCatchUp = 0.25;
    double origin = secondsNow();  // when engine frame 0 began
    uint64_t stepped = 0;
    double wakeAt = origin;
    WindowNeeds needs;
    needs.compose = needs.present = true;
    bool wasAnimating = d->isAnimating();
    // For timing the start (tools/start_time.py): the process ends once its first frame is shown.
    const bool quitAfterFirstFrame = std::getenv("TOYPHONE_QUIT_AFTER_FIRST_FRAME") != nullptr;
    while (!quitRequested() && stopSignal() == 0) {
        const double now = secondsNow();
        if (d->isAnimating()) {
            if (!wasAnimating) {
                // Back from a stop: the time stopped does not count.
                origin = now - static_cast<double>(stepped) * frame;
                needs.compose = needs.present = true;
            } else if (now - wakeAt > kLongestCatchUp) {
                origin += now - wakeAt - kLongestCatchUp;
            }
            // The frames slept through, then the one due now.
            while (origin + static_cast<double>(stepped + 1) * frame <= now) {
                d->step(static_cast<float>(frame));
                ++stepped;
                needs.compose = true;
            }
        }
        wasAnimating = d->isAnimating();
        if (!pumpEvents(app, needs)) break;
        if (!d->isAnimating()) {
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        if (needs.compose && pacer.compose()) needs.present = true;
        if (needs.present) {
            pacer.show();
            view->present();
            pacer.swapped();
            if (quitAfterFirstFrame) {
                std::fflush(nullptr);
                std::_Exit(0);
            }
        }
        // A device that opened meanwhile starts what was asked of it, once the frame is out.
        Audio::instance().update();
        needs = WindowNeeds();
        wakeAt = origin + static_cast<double>(stepped + 1 + static_cast<uint64_t>(pacer.quietFrames())) * frame;
        const double wait = wakeAt - secondsNow();
        if (wait > 0.0) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000.0)));
    }
    return stopSignal() ? stoppedStatus() : 0;
}
}  // namespace eng
