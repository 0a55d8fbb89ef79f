#pragma once
// A request to end the program, seen by the main loop.
#include <functional>

namespace eng {

// Marks the program for quitting and, when the event queue runs, posts an
// SDL_QUIT event so that a waiting event loop wakes up.
void requestQuit();
// True once requestQuit() was called.
bool quitRequested();

// From now on SIGINT, SIGTERM and SIGHUP (those the caller does not
// ignore) only record their number; the
// loops and tours stop at their next step and the program exits with
// 128 + signal. SIGPIPE is ignored: a write to a closed pipe just fails.
void catchStopSignals();
// The stop signal that arrived, or 0.
int stopSignal();
// The conventional exit status of a program ended by that signal.
int stoppedStatus();

// What the window's close button (or the window manager's close request)
// does. Without a handler it quits; a handler decides, for instance after
// asking whether to leave, and calls requestQuit() itself. nullptr restores
// the default.
void setCloseHandler(std::function<void()> handler);
// Called by the event loop when the window is asked to close.
void requestClose();

}  // namespace eng
