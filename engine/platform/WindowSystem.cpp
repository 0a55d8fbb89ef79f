/*
 * Asks the X server itself about a window, through the display and window handles that x11Of takes
 * out of SDL. Requests that may fail on a window that is gone or has changed size run between two
 * XSync calls with the error handler swapped, so their errors stay harmless. SubBufferCopy must be
 * attached while its GLX context is current; until that succeeds its copy and resized do nothing.
 * Builds without X11 get plain answers that leave SDL's record in force.
 */
#include "engine/platform/WindowSystem.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

namespace eng {

#if defined(TOYPHONE_X11) && defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The version has to be filled in before the call, since SDL checks it to know which layout of the
// struct the caller was built with. A null window or another video driver gives false and leaves
// both outputs untouched.
bool x11Of(SDL_Window* window, Display*& display, Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr;
}

// Xlib's default handler ends the process on a protocol error; this one lets it pass. Xlib ignores
// the returned value.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The window a property names, if it names exactly one.
bool windowProperty(Display* display, Window of, Atom property, Window& out) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Xlib hands back items of format 32 as longs, whatever their size on the wire, which is why
    // the data can be read as a Window below.
    const bool read = XGetWindowProperty(display, of, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                         &after, &data) == Success;
    const bool one = read && type == XA_WINDOW && format == 32 && count == 1 && data;
    if (one) out = *reinterpret_cast<Window*>(data);
    // Xlib can allocate data even when the type or count is not the one wanted, so it is freed on
    // that path too.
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
    // The atom is looked up without creating it: None means that no client of this server has ever
    // used the name.
    if (check == None) return false;
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display, xwindow, &attrs)) return true;
    // The handler serves the whole process. Syncing first delivers errors of earlier requests to
    // the previous handler instead of hiding them here.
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

// m_copy is cleared first and set last, so a failed attach leaves the object empty even if an
// earlier one had succeeded.
bool SubBufferCopy::attach(SDL_Window* window) {
    m_copy = nullptr;
    Display* display = nullptr;
    Window xwindow = 0;
    if (!x11Of(window, display, xwindow)) return false;
    using Extensions = const char* (*)(Display*, int);
    using RendererInteger = int (*)(int attribute, unsigned int* value);
    const auto extensions = reinterpret_cast<Extensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    const char* names = extensions ? extensions(display, DefaultScreen(display)) : nullptr;
    // Matches whole names in the space-separated list: a longer name that merely starts or ends
    // with the one sought is passed over. A null list has nothing.
    auto has = [names](const char* name) {
        const size_t length = std::strlen(name);
        for (const char* at = names; at && (at = std::strstr(at, name)); at += length)
            if ((at == names || at[-1] == ' ') && (at[length] == ' ' || at[length] == 0)) return true;
        return false;
    };
    if (!has("GLX_MESA_copy_sub_buffer") || !has("GLX_MESA_query_renderer")) return false;
    const auto rendererInteger =
        reinterpret_cast<RendererInteger>(SDL_GL_GetProcAddress("glXQueryCurrentRendererIntegerMESA"));
    // GLX_RENDERER_ACCELERATED_MESA: a rasteriser in hardware swaps cheaply, and in step with the display.
    unsigned int accelerated = 1;
    // accelerated starts at 1, so a query that succeeds without writing it still counts as
    // hardware and is turned down.
    if (!rendererInteger || !rendererInteger(0x8186, &accelerated) || accelerated) return false;
    m_display = display;
    m_window = xwindow;
    m_copy = reinterpret_cast<decltype(m_copy)>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    return m_copy != nullptr;
}

void SubBufferCopy::copy(const std::vector<PixelRect>& rects) const {
    if (!m_copy || rects.empty()) return;
    auto* display = static_cast<Display*>(m_display);
    XSync(display, False);
    auto previous = XSetErrorHandler(ignoreErrors);
    for (const PixelRect& r : rects)
        if (!r.empty()) m_copy(m_display, m_window, r.x, r.y, r.w, r.h);
    // Waits until the server has handled the copies, so that a refused one reports its error
    // before the previous handler is back.
    XSync(display, False);
    XSetErrorHandler(previous);
}

void SubBufferCopy::resized(SDL_Window* window) const {
    if (m_copy) SDL_GL_SwapWindow(window);
}

#else

bool windowManagerRuns(SDL_Window*) { return true; }

bool realWindowSize(SDL_Window*, int&, int&) { return false; }

bool SubBufferCopy::attach(SDL_Window*) { return false; }

void SubBufferCopy::copy(const std::vector<PixelRect>&) const {}

void SubBufferCopy::resized(SDL_Window*) const {}

#endif

}  // namespace eng
