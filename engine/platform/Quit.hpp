#pragma once
// A request to end the program, seen by the main loop.
namespace eng {

// Marks the program for quitting and, when the event queue runs, posts an
// SDL_QUIT event so that a waiting event loop wakes up.
void requestQuit();
// True once requestQuit() was called.
bool quitRequested();

// From now on SIGINT and SIGTERM only record their number; the loops and
// tours stop at their next step and the program exits with 128 + signal.
void catchStopSignals();
// The stop signal that arrived, or 0.
int stopSignal();

}  // namespace eng
