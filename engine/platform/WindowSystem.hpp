#pragma once
// What the window system itself says about a window, where SDL's own record
// can be wrong: on a bare X server (no window manager) SDL takes a request
// for full screen as done and reports the display's size for a window that
// kept its own. And the cheapest way to show a frame a software rasteriser
// drew into an X window.
#include <vector>

#include "engine/render/FrameRecord.hpp"

struct SDL_Window;

namespace eng {

// Whether a window manager runs that can put the window in full screen. True
// where there is always one (every window system but X11).
bool windowManagerRuns(SDL_Window* window);

// The window's real size in pixels as the window system has it; false when
// it cannot tell (then SDL's record is all there is).
bool realWindowSize(SDL_Window* window, int& width, int& height);

// A frame a software rasteriser drew into a GLX window goes to the X server
// by copying only the rectangles that changed from the back buffer to the
// window (GLX_MESA_copy_sub_buffer, through shared memory), never by a swap
// that sends the whole window; the back buffer keeps its pixels throughout.
// Empty where the window's context is not that (EGL, a rasteriser in
// hardware, no such extension).
class SubBufferCopy {
public:
    // For the window whose GLX context is current; false (and empty) when
    // the context is not a software rasteriser's that can copy part of its
    // back buffer.
    bool attach(SDL_Window* window);
    explicit operator bool() const { return m_copy != nullptr; }
    // Rectangles of the back buffer (pixels, origin bottom left) to the
    // window. One the back buffer does not hold (the window changed size
    // since it was drawn, and its event is still to come) is refused by the
    // X server and shows nothing: that event draws everything again.
    void copy(const std::vector<PixelRect>& rects) const;
    // The window changed size: the driver learns it at a swap, before the
    // next frame is drawn into a back buffer of the new size.
    void resized(SDL_Window* window) const;

private:
    // Without X (the page) nothing reads them.
    [[maybe_unused]] void* m_display = nullptr;
    [[maybe_unused]] unsigned long m_window = 0;
    void (*m_copy)(void* display, unsigned long drawable, int x, int y, int width, int height) = nullptr;
};

}  // namespace eng
