/*
 * Steps the director without a window, at a fixed 1/60 s per step instead of by the clock. Without
 * a script it pumps events until a quit, a stop signal or pumpEvents ends it; with one, the parsed
 * tour drives the steps through its host.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Log.hpp"
#include "engine/platform/Loops.hpp"
#include "engine/platform/ProgramTourHost.hpp"
#include "engine/platform/Quit.hpp"
#include "engine/platform/RunOptions.hpp"
#include "engine/platform/Tour.hpp"
#include "engine/platform/WindowEvents.hpp"
#include "engine/scene/Director.hpp"

namespace eng {

int runHeadless(Application& app, const RunOptions& options) {
    Director* d = Director::getInstance();
    if (options.script.empty()) {
        WindowNeeds ignored;
        while (!quitRequested() && stopSignal() == 0 && pumpEvents(app, ignored)) {
            if (d->isAnimating()) d->step(kHeadlessStep);
        }
        return stopSignal() ? stoppedStatus() : 0;
    }
    std::vector<TourCommand> commands;
    if (int failed = readTour(options.script, commands)) return failed;
    std::string error;
    ProgramTourHost host(app, options.skipFrames);
    if (!runTour(commands, host, error)) {
        std::fprintf(stderr, "toyphone: %s: %s\n", printable(options.script).c_str(), error.c_str());
        // A stop signal outranks the tour's own failure: SIGINT (2) gives 130, not 3.
        return stopSignal() ? stoppedStatus() : 3;
    }
    return 0;
}

}  // namespace eng
