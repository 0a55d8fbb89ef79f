#include "engine/platform/GLView.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <EGL/egl.h>
#endif
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_opengles2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/Log.hpp"
#include "engine/base/Paths.hpp"
#include "engine/platform/RunOptions.hpp"
#include "engine/platform/Runner.hpp"
#include "engine/platform/WindowSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/Director.hpp"

namespace eng {
namespace {
GLContextAttrs g_attrs;
std::string g_iconPath;

// The icon is a nicety: a window without one still works.
void applyIcon(SDL_Window* window) {
    if (g_iconPath.empty()) return;
    const char* odd = notAFile(g_iconPath);
    SDL_Surface* icon = odd ? nullptr : IMG_Load(g_iconPath.c_str());
    if (!icon) {
        log("no window icon: %s", odd ? odd : IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Asks an EGL window surface to keep its pixels over a swap, so that a frame
// can be drawn over the one before without copying that back first.
bool keepPixelsOverSwap() {
#ifdef __EMSCRIPTEN__
    return EM_ASM_INT({ return GLctx && GLctx.getContextAttributes().preserveDrawingBuffer ? 1 : 0; }) != 0;
#else
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    if (!eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) return false;
    EGLint behaviour = 0;
    return eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
#endif
}
}  // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_attrs = attrs; }
void GLView::setWindowIcon(const std::string& pngPath) { g_iconPath = pngPath; }

GLView* GLView::current() { return dynamic_cast<GLView*>(Director::getInstance()->getTarget()); }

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
    // A window for full screen waits hidden until it fills the display.
    const bool startFull = !m_headless && opts.fullscreen;
    Uint32 flags = SDL_WINDOW_OPENGL | (m_headless || startFull ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN) |
                   (m_headless ? 0 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // Closing the window is a request the game answers (see requestClose), not an instant quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    int width = opts.frameWidth, height = opts.frameHeight;
#ifndef __EMSCRIPTEN__  // A page's canvas has the size the page gives it.
    SDL_Rect usable;
    // A desktop window that would not fit the screen keeps its shape, smaller.
    if (!m_headless && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        double fit = std::min({1.0, 0.95 * usable.w / width, 0.9 * usable.h / height});
        width = static_cast<int>(width * fit);
        height = static_cast<int>(height * fit);
        m_frame = Size(static_cast<float>(width), static_cast<float>(height));
    }
#endif
    // Where the window system offers a choice: on X with a software
    // rasteriser, GLX copying only what changed from a back buffer that
    // keeps its pixels (SubBufferCopy); else EGL, whose surfaces can keep
    // their pixels over a swap; without EGL, the window system's own GL.
    // Asked for by name (SDL_VIDEO_X11_FORCE_EGL), EGL or GLX alone.
    enum class Way { Default, GlxCopy, Egl, Glx };
    std::vector<Way> ways{Way::Default};
#ifndef __EMSCRIPTEN__
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!m_headless && driver && std::strcmp(driver, "x11") == 0) {
        if (SDL_getenv("SDL_VIDEO_X11_FORCE_EGL"))
            ways = {Way::Default};
        else
            ways = {Way::GlxCopy, Way::Egl, Way::Glx};
    } else if (!m_headless) {
        ways = {Way::Egl, Way::Glx};
    }
#endif
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string failure;
    for (size_t attempt = 0; attempt < ways.size() && !context; ++attempt) {
        const Way way = ways[attempt];
        if (way != Way::Default) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, way == Way::Egl ? "1" : "0");
        if (attempt > 0) SDL_GL_UnloadLibrary();
        // Hidden until it is known to be the window kept.
        const Uint32 made = way == Way::GlxCopy ? (flags & ~SDL_WINDOW_SHOWN) | SDL_WINDOW_HIDDEN : flags;
        window = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  made);
        if (!window) {
            failure = std::string("cannot create the window: ") + SDL_GetError();
            continue;
        }
        context = SDL_GL_CreateContext(window);
        if (!context) {
            failure = std::string("cannot create the GL context: ") + SDL_GetError();
        } else if (way == Way::GlxCopy) {
#ifndef __EMSCRIPTEN__
            // SDL makes an ES context through EGL where GLX cannot.
            if (eglGetCurrentContext() == EGL_NO_CONTEXT && m_copy.attach(window)) {
                if (flags & SDL_WINDOW_SHOWN) SDL_ShowWindow(window);
                break;
            }
#endif
            SDL_GL_DeleteContext(context);
            context = nullptr;
        }
        if (!context) {
            SDL_DestroyWindow(window);
            window = nullptr;
        }
    }
    if (!context) {
        log("%s", failure.c_str());
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
#ifndef __EMSCRIPTEN__  // A browser paces its animation frames itself.
    if (!m_copy) SDL_GL_SetSwapInterval(m_headless ? 0 : 1);
#endif
    // Copying never swaps: the back buffer keeps what was drawn.
    m_keepsPixels = m_headless || m_copy || keepPixelsOverSwap();
    m_window = window;
    m_context = context;
    m_windowSize = m_drawableSize = m_frame;
    if (!m_headless) {
        // Small enough for any screen, big enough that the picture stays a picture.
        SDL_SetWindowMinimumSize(window, 150, 200);
        if (startFull) {
            setFullscreen(true);
            SDL_ShowWindow(window);
        }
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        setWindowSize(static_cast<float>(w), static_cast<float>(h));
    }
    Renderer::instance().initGL();
    return true;
}

GLView::~GLView() {
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
}

void GLView::setFrameSize(float width, float height) {
    m_frame = Size(width, height);
    m_windowSize = m_drawableSize = m_frame;
}

void GLView::setWindowSize(float width, float height) {
    const Size drawn = m_drawableSize;
    m_windowSize = Size(width, height);
    m_drawableSize = m_windowSize;
    if (m_headless || !m_window) return;
    auto* window = static_cast<SDL_Window*>(m_window);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w > 0 && h > 0) m_drawableSize = Size(static_cast<float>(w), static_cast<float>(h));
    // What the window system has wins over SDL's record; its pixels are the
    // drawable's, and input comes in the same units where it has no density.
    int realW = 0, realH = 0;
    if (realWindowSize(window, realW, realH)) {
        const float density = m_windowSize.width > 0 ? m_drawableSize.width / m_windowSize.width : 1.f;
        m_drawableSize = Size(static_cast<float>(realW), static_cast<float>(realH));
        m_windowSize = Size(m_drawableSize.width / density, m_drawableSize.height / density);
    }
    if (!(m_drawableSize == drawn)) m_copy.resized(window);
}

Rect GLView::letterbox(const Size& picture, const Size& area) {
    if (picture.width <= 0 || picture.height <= 0 || area.width <= 0 || area.height <= 0) return Rect();
    const float scale = std::min(area.width / picture.width, area.height / picture.height);
    const float w = std::min(area.width, std::round(picture.width * scale));
    const float h = std::min(area.height, std::round(picture.height * scale));
    return Rect(std::floor((area.width - w) / 2), std::floor((area.height - h) / 2), w, h);
}

Rect GLView::getDrawableViewport() const {
    Rect r = letterbox(m_frame, m_drawableSize);
    // The bands are symmetric, so flipping to y up only moves the origin.
    r.origin.y = m_drawableSize.height - r.origin.y - r.size.height;
    return r;
}

uint32_t GLView::getWindowId() const {
    return m_window ? SDL_GetWindowID(static_cast<SDL_Window*>(m_window)) : 0;
}

bool GLView::isFullscreen() const {
    return m_window &&
           (m_fillsDisplay || (SDL_GetWindowFlags(static_cast<SDL_Window*>(m_window)) & SDL_WINDOW_FULLSCREEN) != 0);
}

void GLView::setFullscreen(bool on) {
    if (m_headless || !m_window || on == isFullscreen()) return;
    auto* window = static_cast<SDL_Window*>(m_window);
    if (m_fillsDisplay || !windowManagerRuns(window)) {
        fillDisplay(on);
    } else if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("cannot %s full screen: %s", on ? "go to" : "leave", SDL_GetError());
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    setWindowSize(static_cast<float>(w), static_cast<float>(h));
}

void GLView::fillDisplay(bool on) {
    // Nobody would carry out a request for full screen: the window covers
    // the display itself, and goes back to where and how large it was.
    auto* window = static_cast<SDL_Window*>(m_window);
    if (on) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) != 0) {
            log("cannot go to full screen: %s", SDL_GetError());
            return;
        }
        SDL_GetWindowPosition(window, &m_windowed.x, &m_windowed.y);
        SDL_GetWindowSize(window, &m_windowed.w, &m_windowed.h);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
        SDL_RaiseWindow(window);
    } else {
        SDL_SetWindowSize(window, m_windowed.w, m_windowed.h);
        SDL_SetWindowPosition(window, m_windowed.x, m_windowed.y);
    }
    m_fillsDisplay = on;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    m_design = Size(width, height);
    m_hasDesign = true;
}

void GLView::afterFirstFrame() {
    if (!m_headless && m_window) applyIcon(static_cast<SDL_Window*>(m_window));
}

void GLView::present() {
    if (m_copy) {
        m_copy.copy({PixelRect{0, 0, static_cast<int>(m_drawableSize.width), static_cast<int>(m_drawableSize.height)}});
    } else if (!m_headless && m_window) {
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window));
    } else {
        // Nothing to swap, but the frame's work goes to the driver all the
        // same, as a swap would send it: a driver that queues it keeps
        // everything it draws from (pictures let go included) until then.
        glFlush();
    }
}

void GLView::present(const std::vector<PixelRect>& changed) {
    if (!m_copy) {
        present();
        return;
    }
    const PixelRect drawable{0, 0, static_cast<int>(m_drawableSize.width), static_cast<int>(m_drawableSize.height)};
    std::vector<PixelRect> parts;
    for (const PixelRect& r : changed) parts.push_back(intersect(r, drawable));
    m_copy.copy(parts);
}

}  // namespace eng
