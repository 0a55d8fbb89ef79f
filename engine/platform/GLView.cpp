#include "engine/platform/GLView.hpp"

#include <EGL/egl.h>
#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/platform/RunOptions.hpp"
#include "engine/render/Renderer.hpp"

namespace eng {
namespace {
GLContextAttrs g_attrs;

// Asks an EGL window surface to keep its pixels over a swap, so that a frame
// can be drawn over the one before without copying that back first.
bool keepPixelsOverSwap() {
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    if (!eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) return false;
    EGLint behaviour = 0;
    return eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
}
}  // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_attrs = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return g_attrs; }

GLView* GLView::createWithName(const std::string& name) {
    auto* view = new GLView();
    if (view->init(name)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool GLView::init(const std::string& name) {
    const RunOptions& opts = runOptions();
    m_name = name;
    m_headless = opts.headless;
    m_frame = Size(static_cast<float>(opts.frameWidth), static_cast<float>(opts.frameHeight));
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("cannot start the video system: %s", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, g_attrs.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, g_attrs.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, g_attrs.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, g_attrs.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, g_attrs.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, g_attrs.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | (m_headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    int width = opts.frameWidth, height = opts.frameHeight;
    SDL_Rect usable;
    // A desktop window that would not fit the screen keeps its shape, smaller.
    if (!m_headless && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        double fit = std::min({1.0, 0.95 * usable.w / width, 0.9 * usable.h / height});
        width = static_cast<int>(width * fit);
        height = static_cast<int>(height * fit);
        m_frame = Size(static_cast<float>(width), static_cast<float>(height));
    }
    // EGL where the window system offers a choice: its surfaces can keep
    // their pixels over a swap. Without EGL, the window system's own GL.
    if (!m_headless) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string failure;
    for (int attempt = 0; attempt < 2 && !context; ++attempt) {
        if (attempt == 1) {
            if (m_headless) break;
            SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
            SDL_GL_UnloadLibrary();
        }
        window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  flags);
        if (!window) {
            failure = std::string("cannot create the window: ") + SDL_GetError();
            continue;
        }
        context = SDL_GL_CreateContext(window);
        if (!context) {
            failure = std::string("cannot create the GL context: ") + SDL_GetError();
            SDL_DestroyWindow(window);
            window = nullptr;
        }
    }
    if (!context) {
        log("%s", failure.c_str());
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(m_headless ? 0 : 1);
    m_keepsPixels = m_headless || keepPixelsOverSwap();
    m_window = window;
    m_context = context;
    Renderer::instance().initGL();
    return true;
}

GLView::~GLView() {
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    m_design = Size(width, height);
    m_hasDesign = true;
}

void GLView::present() {
    if (!m_headless && m_window) SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window));
}

}  // namespace eng
