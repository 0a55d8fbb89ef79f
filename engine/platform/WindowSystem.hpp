#pragma once
// What the window system itself says about a window, where SDL's own record
// can be wrong: on a bare X server (no window manager) SDL takes a request
// for full screen as done and reports the display's size for a window that
// kept its own.
struct SDL_Window;

namespace eng {

// Whether a window manager runs that can put the window in full screen. True
// where there is always one (every window system but X11).
bool windowManagerRuns(SDL_Window* window);

// The window's real size in pixels as the window system has it; false when
// it cannot tell (then SDL's record is all there is).
bool realWindowSize(SDL_Window* window, int& width, int& height);

}  // namespace eng
