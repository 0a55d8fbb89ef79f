#pragma once
// The window's events (SDL's) turned into the engine's: the mouse, fingers
// and keys into the one input path (Input.hpp, TouchEvents.hpp), the
// window's changes into the view, leaving the screen and coming back into
// the application's hooks.
namespace eng {

class Application;

// What the window's events ask of the loop besides input.
struct WindowNeeds {
    bool compose = false;  // input went in: the scene may look different
    bool present = false;  // the window lost its picture
};

// Takes every waiting event; false when the program should end (the window
// system asked it to quit).
bool pumpEvents(Application& app, WindowNeeds& needs);

}  // namespace eng
