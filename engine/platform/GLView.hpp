#pragma once
// The drawing surface: a desktop window or an off-screen surface of a fixed
// frame size, with a GLES2 context, and the design resolution (exact fit:
// the design area is stretched along x and y independently to the frame).
// A window of another shape than the frame shows the frame letterboxed:
// as large as fits, centred, with bands beside it, never stretched (the
// renderer fills them with the scene's backdrop, Backdrop.hpp).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.hpp"
#include "engine/platform/WindowSystem.hpp"
#include "engine/render/FrameRecord.hpp"
#include "engine/render/FrameTarget.hpp"

namespace eng {

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

enum class ResolutionPolicy { ExactFit };

class GLView : public FrameTarget {
public:
    // Uses the frame size and mode that the runner configured (RunOptions).
    static GLView* createWithName(const std::string& name);
    // The view the director draws into (nullptr when its target is none, or
    // not a view).
    static GLView* current();
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    // A PNG for the title bar and task switcher of windows made from now on,
    // given them once their first frame is out (afterFirstFrame).
    static void setWindowIcon(const std::string& pngPath);
    ~GLView() override;

    // The frame: what the game is laid out for, in pixels (the requested
    // size, made smaller to fit the screen when it would not).
    Size getFrameSize() const { return m_frame; }
    // Pretends another frame size (tests of screen layouts; drawing keeps
    // the surface). The window takes the frame's size.
    void setFrameSize(float width, float height);
    void clearDesignResolution() { m_hasDesign = false; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getLayoutSize() const override { return m_hasDesign ? m_design : m_frame; }

    // The window's size in input coordinates (where mouse positions are
    // given) and in drawable pixels; the two differ on high-density screens.
    // Off-screen, both are the frame size.
    Size getWindowSize() const { return m_windowSize; }
    Size getDrawableSize() const override { return m_drawableSize; }
    // The window now has this size in input coordinates (a resize, or a
    // test pretending one); the drawable follows. A real window takes its
    // size from the window system where it can: SDL's record is not always
    // what the window is.
    void setWindowSize(float width, float height);
    // Where the frame is shown: in input coordinates, origin top left...
    Rect getViewport() const override { return letterbox(m_frame, m_windowSize); }
    // ...and in drawable pixels, origin bottom left, for the renderer.
    Rect getDrawableViewport() const override;
    // The largest rectangle of the picture's shape that fits in the area,
    // centred, on whole units.
    static Rect letterbox(const Size& picture, const Size& area);

    // The id that events name the window by (0 without a window).
    uint32_t getWindowId() const;
    bool isFullscreen() const;
    // Fills the screen (or goes back to the window, where and as large as it
    // was) keeping the frame's shape; without a window manager the window
    // covers the display itself.
    void setFullscreen(bool on);

    // What a window needs only once its first frame is shown: its icon.
    void afterFirstFrame();
    // Shows the drawn frame (a window swaps buffers, or copies its back
    // buffer to the window; off-screen the frame's work is only flushed to
    // the driver)...
    void present();
    // ...of which only these rectangles (drawable pixels, origin bottom left)
    // changed since the last present: a window that copies sends only them.
    void present(const std::vector<PixelRect>& changed);
    // The framebuffer still holds the frame after present() (a window whose
    // swap keeps its pixels or that copies, or an off-screen surface, which
    // never swaps).
    bool keepsPixelsOverPresent() const { return m_keepsPixels; }

private:
    GLView() = default;
    bool init(const std::string& name);
    void fillDisplay(bool on);
    Size m_frame;
    Size m_windowSize;
    Size m_drawableSize;
    Size m_design;
    bool m_hasDesign = false;
    bool m_headless = false;
    bool m_keepsPixels = false;
    SubBufferCopy m_copy;
    void* m_window = nullptr;
    void* m_context = nullptr;
    // Full screen made by covering the display, and the window it was before.
    bool m_fillsDisplay = false;
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } m_windowed;
};

}  // namespace eng
