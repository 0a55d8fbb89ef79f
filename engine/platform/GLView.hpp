#pragma once
// The drawing surface: a desktop window or an off-screen surface of a fixed
// frame size, with a GLES2 context, and the design resolution (exact fit:
// the design area is stretched along x and y independently to the frame).
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Ref.hpp"

namespace eng {

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

enum class ResolutionPolicy { ExactFit };

class GLView : public Ref {
public:
    // Uses the frame size and mode that the runner configured (RunOptions).
    static GLView* createWithName(const std::string& name);
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();
    ~GLView() override;

    Size getFrameSize() const { return m_frame; }
    // Pretends another frame size (tests of screen layouts; drawing keeps the surface).
    void setFrameSize(float width, float height) { m_frame = Size(width, height); }
    void clearDesignResolution() { m_hasDesign = false; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return m_design; }
    bool hasDesignResolution() const { return m_hasDesign; }
    // Shows the drawn frame (a window swaps buffers; off-screen does nothing).
    void present();
    // The framebuffer still holds the frame after present() (a window whose
    // swap keeps its pixels, or an off-screen surface, which never swaps).
    bool keepsPixelsOverPresent() const { return m_keepsPixels; }
    bool isHeadless() const { return m_headless; }
    const std::string& getName() const { return m_name; }

private:
    GLView() = default;
    bool init(const std::string& name);
    std::string m_name;
    Size m_frame;
    Size m_design;
    bool m_hasDesign = false;
    bool m_headless = false;
    bool m_keepsPixels = false;
    void* m_window = nullptr;
    void* m_context = nullptr;
};

}  // namespace eng
