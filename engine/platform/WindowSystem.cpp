#include "engine/platform/WindowSystem.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

namespace eng {

#if defined(TOYPHONE_X11) && defined(SDL_VIDEO_DRIVER_X11)
namespace {

bool x11Of(SDL_Window* window, Display*& display, Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The window a property names, if it names exactly one.
bool windowProperty(Display* display, Window of, Atom property, Window& out) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, of, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                         &after, &data) == Success;
    const bool one = read && type == XA_WINDOW && format == 32 && count == 1 && data;
    if (one) out = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return one;
}

}  // namespace

bool windowManagerRuns(SDL_Window* window) {
    Display* display = nullptr;
    Window xwindow = 0;
    if (!x11Of(window, display, xwindow)) return true;
    // The convention of window managers: the root names a window of theirs,
    // which names itself. A manager that died leaves the root's name stale,
    // and asking about a window that is gone is an error to let pass.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display, xwindow, &attrs)) return true;
    XSync(display, False);
    auto previous = XSetErrorHandler(ignoreErrors);
    Window manager = 0, self = 0;
    const bool runs = windowProperty(display, attrs.root, check, manager) &&
                      windowProperty(display, manager, check, self) && self == manager;
    XSync(display, False);
    XSetErrorHandler(previous);
    return runs;
}

bool realWindowSize(SDL_Window* window, int& width, int& height) {
    Display* display = nullptr;
    Window xwindow = 0;
    XWindowAttributes attrs;
    if (!x11Of(window, display, xwindow) || !XGetWindowAttributes(display, xwindow, &attrs)) return false;
    width = attrs.width;
    height = attrs.height;
    return width > 0 && height > 0;
}

#else

bool windowManagerRuns(SDL_Window*) { return true; }

bool realWindowSize(SDL_Window*, int&, int&) { return false; }

#endif

}  // namespace eng
