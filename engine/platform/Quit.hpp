#pragma once
// A request to end the program, seen by the main loop.
namespace eng {

// Marks the program for quitting and, when the event queue runs, posts an
// SDL_QUIT event so that a waiting event loop wakes up.
void requestQuit();
// True once requestQuit() was called.
bool quitRequested();

}  // namespace eng
