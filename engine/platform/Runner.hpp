#pragma once
// Starting the program and running it: SDL for the options (video, audio),
// the application launched, then the loop of the host (Loops.hpp).
#include <memory>

namespace eng {

class Application;
class TourHost;
struct RunOptions;

// The options in force (read by GLView when it creates the surface).
const RunOptions& runOptions();
// Applies options that need no window: trace, clock, seed, writable folder.
void applyRunOptions(const RunOptions& options);

// Initialises SDL for the options, launches the application and runs until
// it quits or the script ends. Returns the exit status.
int runApplication(Application& app, const RunOptions& options);

// The halves of runApplication around its loop, for programs that drive the
// game themselves: start returns 0 once the application has launched, or
// the exit status of a failed start; finish ends what start began.
int startApplication(Application& app, const RunOptions& options);
void finishApplication();
// What --script runs its tour on (ProgramTourHost), without skipping frames.
std::unique_ptr<TourHost> programTourHost(Application& app);

}  // namespace eng
