#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/audio/Audio.hpp"
#include "engine/scene/Director.hpp"
#include "engine/base/Log.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/FramePacer.hpp"
#include "engine/platform/GLView.hpp"
#include "engine/platform/Input.hpp"
#include "engine/base/Paths.hpp"
#include "engine/platform/Quit.hpp"
#include "engine/base/Random.hpp"
#include "engine/platform/RunOptions.hpp"
#include "engine/platform/Tour.hpp"
#include "engine/platform/TouchEvents.hpp"
#include "engine/render/Renderer.hpp"

namespace eng {
namespace {

RunOptions g_options;
constexpr float kHeadlessStep = 1.f / 60.f;

// Draws the running scene and writes the frame as a PNG of the frame size.
bool writeShot(const std::string& file) {
    Director* d = Director::getInstance();
    d->drawScene();
    Size frame = d->getOpenGLView() ? d->getOpenGLView()->getFrameSize() : d->getWinSize();
    Image image = Renderer::instance().readPixels(static_cast<int>(frame.width), static_cast<int>(frame.height));
    return savePng(file, image);
}

// What the window's events ask of the loop besides input.
struct WindowNeeds {
    bool compose = false;  // input went in: the scene may look different
    bool present = false;  // the window lost its picture
};

bool pumpEvents(Application& app, WindowNeeds& needs);

class ProgramTourHost : public TourHost {
public:
    ProgramTourHost(Application& app, bool skipFrames) : m_app(app), m_pacer(kHeadlessStep), m_skip(skipFrames) {
        // The window shows the scene about to run before the first step.
        if (m_skip) look();
    }
    void stepFrame() override {
        Director* d = Director::getInstance();
        // Touches a host handed in (the Android activity's) arrive between frames, as in the window.
        WindowNeeds needs;
        pumpEvents(m_app, needs);
        if (m_skip && needs.compose) look();
        if (!d->isAnimating()) return;
        d->step(kHeadlessStep);
        ++m_frame;
        if (m_skip && m_frame >= m_wakeFrame) look();
    }
    void afterInput() override {
        if (m_skip) look();
    }
    void background() override { m_app.applicationDidEnterBackground(); }
    void foreground() override {
        m_app.applicationWillEnterForeground();
        if (m_skip) look();
    }
    bool shot(const std::string& file) override {
        m_lastShot = file;
        if (!m_skip) return writeShot(file);
        // What the window shows: the picture presented last.
        m_pacer.show();
        Size frame = Director::getInstance()->getOpenGLView()->getFrameSize();
        return savePng(file, Renderer::instance().readPixels(static_cast<int>(frame.width),
                                                             static_cast<int>(frame.height)));
    }
    const std::string& lastShot() const { return m_lastShot; }
    bool stopRequested() override { return stopSignal() != 0; }

private:
    // The window's loop awake: it composes, and sleeps until the frame
    // something can change again.
    void look() {
        if (!Director::getInstance()->isAnimating()) return;
        m_pacer.compose();
        m_wakeFrame = m_frame + 1 + static_cast<uint64_t>(m_pacer.quietFrames());
    }

    Application& m_app;
    std::string m_lastShot;
    FramePacer m_pacer;
    bool m_skip;
    uint64_t m_frame = 0;
    uint64_t m_wakeFrame = 0;
};

// The script named by --script, parsed; false (said on stderr) when it cannot be read or parsed.
bool readTour(const std::string& script, std::vector<TourCommand>& commands) {
    struct stat st {};
    if (::stat(script.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "toyphone: the script %s is a folder, not a file\n", printable(script).c_str());
        return false;
    }
    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "toyphone: cannot read the script %s: %s\n", printable(script).c_str(),
                     std::strerror(errno));
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!parseTour(text.str(), commands, error)) {
        std::fprintf(stderr, "toyphone: %s: %s\n", printable(script).c_str(), error.c_str());
        return false;
    }
    return true;
}

int keyCodeFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return kKeyBack;
        default:
            return -1;
    }
}

// Window events to engine input; returns false when the program should end.
bool pumpEvents(Application& app, WindowNeeds& needs) {
    SDL_Event e;
    Director* d = Director::getInstance();
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    viewTouchDown(0, Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                needs.compose = true;
                break;
            case SDL_MOUSEMOTION:
                if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID) {
                    viewTouchMove(0, Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                    needs.compose = true;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    viewTouchUp(0, Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                needs.compose = true;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                    d->getOpenGLView()->setFullscreen(!d->getOpenGLView()->isFullscreen());
                } else if (!e.key.repeat && keyCodeFor(e.key.keysym.sym) >= 0) {
                    keyDown(keyCodeFor(e.key.keysym.sym));
                }
                needs.compose = true;
                break;
            case SDL_KEYUP:
                if (keyCodeFor(e.key.keysym.sym) >= 0) keyUp(keyCodeFor(e.key.keysym.sym));
                needs.compose = true;
                break;
            case SDL_WINDOWEVENT:
                // Only the game's own window: a dialog box's late events are none of the game's business.
                if (e.window.windowID != d->getOpenGLView()->getWindowId()) break;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // The frame is letterboxed into the new window; the screen is not reclassified.
                    d->getOpenGLView()->setWindowSize(static_cast<float>(e.window.data1),
                                                      static_cast<float>(e.window.data2));
                    needs.compose = needs.present = true;
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    requestClose();
                    needs.compose = true;
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    d->getEventDispatcher()->cancelAllTouches();
                    app.applicationDidEnterBackground();
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    app.applicationWillEnterForeground();
                    needs.compose = needs.present = true;
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    needs.present = true;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                d->getEventDispatcher()->cancelAllTouches();
                app.applicationDidEnterBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                app.applicationWillEnterForeground();
                needs.compose = needs.present = true;
                break;
            default: {
                // Each finger with its own id, and the cancels SDL has no event for.
                const Size window = d->getOpenGLView()->getWindowSize();
                if (dispatchTouchEvent(e, window.width, window.height)) needs.compose = true;
                break;
            }
        }
    }
    return true;
}

#ifndef __EMSCRIPTEN__
// The conventional exit status of a program ended by a signal.
int stoppedStatus() { return 128 + stopSignal(); }

double secondsNow() {
    static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
}

// The window's loop. Engine time runs in whole frames of the animation
// interval, held to the clock; a frame is drawn and shown only when the
// picture changed, and between changes the loop sleeps until the next input
// or the frame something falls due (FramePacer).
int runWindowed(Application& app) {
    Director* d = Director::getInstance();
    GLView* view = d->getOpenGLView();
    FramePacer pacer(d->getAnimationInterval());
    const double frame = pacer.frameSeconds();
    // A stall longer than this (a debugger, a slow disk) is not made up for:
    // the game must not be flung forward.
    constexpr double kLongestCatchUp = 0.25;
    double origin = secondsNow();  // when engine frame 0 began
    uint64_t stepped = 0;
    double wakeAt = origin;
    WindowNeeds needs;
    needs.compose = needs.present = true;
    bool wasAnimating = d->isAnimating();
    // For timing the start (tools/start_time.py): the process ends once its first frame is shown.
    const bool quitAfterFirstFrame = std::getenv("TOYPHONE_QUIT_AFTER_FIRST_FRAME") != nullptr;
    while (!quitRequested() && stopSignal() == 0) {
        const double now = secondsNow();
        if (d->isAnimating()) {
            if (!wasAnimating) {
                // Back from a stop: the time stopped does not count.
                origin = now - static_cast<double>(stepped) * frame;
                needs.compose = needs.present = true;
            } else if (now - wakeAt > kLongestCatchUp) {
                origin += now - wakeAt - kLongestCatchUp;
            }
            // The frames slept through, then the one due now.
            while (origin + static_cast<double>(stepped + 1) * frame <= now) {
                d->step(static_cast<float>(frame));
                ++stepped;
                needs.compose = true;
            }
        }
        wasAnimating = d->isAnimating();
        if (!pumpEvents(app, needs)) break;
        if (!d->isAnimating()) {
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        if (needs.compose && pacer.compose()) needs.present = true;
        if (needs.present) {
            pacer.show();
            view->present();
            pacer.swapped();
            if (quitAfterFirstFrame) {
                std::fflush(nullptr);
                std::_Exit(0);
            }
        }
        // A device that opened meanwhile starts what was asked of it, once the frame is out.
        Audio::instance().update();
        needs = WindowNeeds();
        wakeAt = origin + static_cast<double>(stepped + 1 + static_cast<uint64_t>(pacer.quietFrames())) * frame;
        const double wait = wakeAt - secondsNow();
        if (wait > 0.0) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000.0)));
    }
    return stopSignal() ? stoppedStatus() : 0;
}

int runHeadless(Application& app, const RunOptions& options) {
    Director* d = Director::getInstance();
    if (options.script.empty()) {
        WindowNeeds ignored;
        while (!quitRequested() && stopSignal() == 0 && pumpEvents(app, ignored)) {
            if (d->isAnimating()) d->step(kHeadlessStep);
        }
        return stopSignal() ? stoppedStatus() : 0;
    }
    std::vector<TourCommand> commands;
    if (!readTour(options.script, commands)) return 2;
    std::string error;
    ProgramTourHost host(app, options.skipFrames);
    if (!runTour(commands, host, error)) {
        std::fprintf(stderr, "toyphone: %s: %s\n", printable(options.script).c_str(), error.c_str());
        return stopSignal() ? stoppedStatus() : 3;
    }
    return 0;
}
#endif

#ifdef __EMSCRIPTEN__
// The browser owns the loop and calls browserFrame once per animation frame.
// Play runs as the window's loop does: engine time in whole frames held to
// the clock, a frame composed only when something changed, and between
// changes the loop paused until input or the frame something falls due. A
// tour steps in fixed frames, as many as fit in a few milliseconds, and after
// each shot waits until the page has looked at it (toyphone_tour_resume).
struct BrowserLoop {
    Application* app = nullptr;
    bool hidden = false;
    std::unique_ptr<ProgramTourHost> tourHost;
    std::unique_ptr<TourPlayer> tour;
    bool waitingForPage = false;
    bool drewFirstFrame = false;
    std::unique_ptr<FramePacer> pacer;
    WindowNeeds needs;
    double origin = 0;  // when engine frame 0 began (ms)
    uint64_t stepped = 0;
    double wakeAt = 0;
    bool wasAnimating = true;
    bool asleep = false;
    unsigned sleeps = 0;  // which sleep a timer belongs to
};

BrowserLoop& browserLoop() {
    static BrowserLoop loop;
    return loop;
}

constexpr double kTourSliceMs = 10.0;
// A stall longer than this (a hidden tab, a slow disk) is not made up for.
constexpr double kLongestCatchUpMs = 250.0;

void wakeBrowserLoop() {
    BrowserLoop& b = browserLoop();
    if (!b.asleep) return;
    b.asleep = false;
    emscripten_resume_main_loop();
}

void wakeAfterTimer(void* which) {
    if (static_cast<unsigned>(reinterpret_cast<uintptr_t>(which)) == browserLoop().sleeps) wakeBrowserLoop();
}

// Input, a resize or the page's own calls end a sleep.
int wakeOnEvent(void*, SDL_Event*) {
    wakeBrowserLoop();
    return 0;
}

// No animation frames until an event, or until `ms` from now (when >= 0).
void sleepBrowserLoop(double ms) {
    BrowserLoop& b = browserLoop();
    b.asleep = true;
    ++b.sleeps;
    emscripten_pause_main_loop();
    if (ms >= 0)
        emscripten_async_call(wakeAfterTimer, reinterpret_cast<void*>(static_cast<uintptr_t>(b.sleeps)),
                              static_cast<int>(ms));
}

void advanceTour(BrowserLoop& b, double start) {
    std::string error;
    TourPlayer::Status status;
    do {
        status = b.tour->advance(*b.tourHost, 1, error);
    } while (status == TourPlayer::Status::Running && emscripten_get_now() - start < kTourSliceMs);
    if (status == TourPlayer::Status::Shot) {
        b.waitingForPage = true;
        EM_ASM({ if (Module.toyphoneTourShot) Module.toyphoneTourShot(UTF8ToString($0)); },
               b.tourHost->lastShot().c_str());
    } else if (status == TourPlayer::Status::Done || status == TourPlayer::Status::Failed) {
        if (status == TourPlayer::Status::Failed) std::fprintf(stderr, "toyphone: %s\n", error.c_str());
        b.tour.reset();
        EM_ASM({ if (Module.toyphoneTourEnded) Module.toyphoneTourEnded($0 != 0, UTF8ToString($1)); },
               status == TourPlayer::Status::Done, error.c_str());
    }
}

void tourFrame(BrowserLoop& b) {
    WindowNeeds ignored;
    pumpEvents(*b.app, ignored);
    if (b.tour && !b.waitingForPage) advanceTour(b, emscripten_get_now());
    Director::getInstance()->drawScene();
}

void playFrame(BrowserLoop& b) {
    Director* d = Director::getInstance();
    const double frame = b.pacer->frameSeconds() * 1000.0;
    const double now = emscripten_get_now();
    if (d->isAnimating()) {
        if (!b.wasAnimating) {
            // Back from a stop: the time stopped does not count.
            b.origin = now - static_cast<double>(b.stepped) * frame;
            b.needs.compose = b.needs.present = true;
        } else if (now - b.wakeAt > kLongestCatchUpMs) {
            b.origin += now - b.wakeAt - kLongestCatchUpMs;
        }
        while (b.origin + static_cast<double>(b.stepped + 1) * frame <= now) {
            d->step(static_cast<float>(frame / 1000.0));
            ++b.stepped;
            b.needs.compose = true;
        }
    }
    b.wasAnimating = d->isAnimating();
    pumpEvents(*b.app, b.needs);
    if (!d->isAnimating()) {
        sleepBrowserLoop(-1);
        return;
    }
    // The browser shows the canvas after a frame that drew into it, and may
    // clear it before the next: the picture is kept aside (FrameComposer).
    if ((b.needs.compose && b.pacer->compose()) || b.needs.present) {
        if (b.needs.present) b.pacer->show();
        b.pacer->swapped();
    }
    b.needs = WindowNeeds();
    const long quiet = b.pacer->quietFrames();
    b.wakeAt = b.origin + static_cast<double>(b.stepped + 1 + static_cast<uint64_t>(quiet)) * frame;
    if (quiet > 0) sleepBrowserLoop(std::max(0.0, b.wakeAt - emscripten_get_now()));
}

void browserFrame() {
    BrowserLoop& b = browserLoop();
    if (b.tourHost) tourFrame(b);
    else playFrame(b);
    if (!b.drewFirstFrame) {
        b.drewFirstFrame = true;
        EM_ASM({ if (Module.toyphoneFirstFrame) Module.toyphoneFirstFrame(); });
    }
}

// A hidden tab gets no animation frames but keeps its sound, so its
// visibility is the page's background, taken as the browser reports it (the
// loop that would read SDL's own event does not run while hidden).
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    BrowserLoop& b = browserLoop();
    if (e->hidden && !b.hidden) {
        b.hidden = true;
        Director::getInstance()->getEventDispatcher()->cancelAllTouches();
        b.app->applicationDidEnterBackground();
    } else if (!e->hidden && b.hidden) {
        b.hidden = false;
        b.app->applicationWillEnterForeground();
        wakeBrowserLoop();
    }
    return EM_FALSE;
}

int runInBrowser(Application& app, const RunOptions& options) {
    BrowserLoop& b = browserLoop();
    b.app = &app;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    listenForPageTouchCancels();
    if (!options.script.empty()) {
        std::vector<TourCommand> commands;
        if (!readTour(options.script, commands)) return 2;
        b.tourHost = std::make_unique<ProgramTourHost>(app, false);
        b.tour = std::make_unique<TourPlayer>(std::move(commands));
    } else {
        b.pacer = std::make_unique<FramePacer>(Director::getInstance()->getAnimationInterval());
        b.needs.compose = b.needs.present = true;
        b.origin = b.wakeAt = emscripten_get_now();
        SDL_AddEventWatch(wakeOnEvent, nullptr);
    }
    // Never returns: the browser calls browserFrame from now on.
    emscripten_set_main_loop(browserFrame, 0, 1);
    return 0;
}
#endif

// The status of a run that has ended. In a page only a failure ends it:
// ending the runtime as well lets the page say so.
int ended(int status) {
#ifdef __EMSCRIPTEN__
    emscripten_force_exit(status);
#endif
    return status;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// Called by the page.
extern "C" {
// The page has taken its picture of the last shot: the tour goes on.
EMSCRIPTEN_KEEPALIVE void toyphone_tour_resume() { browserLoop().waitingForPage = false; }
// The browser's back: the back key, pressed and let go.
EMSCRIPTEN_KEEPALIVE void toyphone_back() {
    keyDown(kKeyBack);
    keyUp(kKeyBack);
    browserLoop().needs.compose = true;
    wakeBrowserLoop();
}
// A pack of asset files has arrived: music that waited for its file starts,
// and a screen waiting for its pack looks again.
EMSCRIPTEN_KEEPALIVE void toyphone_data_arrived() {
    Audio::instance().retryMissingMusic();
    wakeBrowserLoop();
}
}
#endif

const RunOptions& runOptions() { return g_options; }

void applyRunOptions(const RunOptions& options) {
    g_options = options;
    if (options.trace) traceToStderr();
    if (options.hasClock) setFakeClock(options.clockHour, options.clockMinute);
    if (options.hasSeed) seedRandom(options.seed);
    if (!options.writable.empty()) setWritableDir(options.writable);
    if (options.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
}

namespace {
// SDL falls back to an invisible surface when there is no display; a
// player would see nothing, so only an explicit choice gets one.
bool windowCanBeSeen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && std::strcmp(asked, driver) == 0;
}
}  // namespace

int startApplication(Application& app, const RunOptions& options) {
#ifdef __GLIBC__
    // Pictures are big and come and go with their scenes: each gets a mapping
    // of its own, so that what a scene let go goes back to the system. (The
    // allocator otherwise raises this bound after the first big free and
    // keeps such blocks in a heap it seldom shrinks.)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    catchStopSignals();
    applyRunOptions(options);
    if (!options.writable.empty()) {
        struct stat st {};
        if (::stat(writableDir().c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "toyphone: cannot use %s as the writable folder\n", options.writable.c_str());
            return ended(2);
        }
    }
    const char* hint = "; to play without a window, run toyphone --headless";
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "toyphone: cannot start SDL: %s%s\n", SDL_GetError(), options.headless ? "" : hint);
        return ended(1);
    }
    if (!options.headless && !windowCanBeSeen()) {
        std::fprintf(stderr, "toyphone: there is no display to open the window on%s\n", hint);
        SDL_Quit();
        return ended(1);
    }
    // The window need not wait for the sound device; a run without one gets the dummy device at once.
    if (options.headless)
        Audio::instance().init();
    else
        Audio::instance().openInBackground();
    app.initGLContextAttrs();
    if (!app.applicationDidFinishLaunching() || !Director::getInstance()->getOpenGLView()) {
        std::fprintf(stderr, "toyphone: the application did not start\n");
        return ended(1);
    }
    return 0;
}

void finishApplication() {
    Director::getInstance()->reset();
    // Also ends a device still opening, whose thread must not outlive the program's libraries.
    Audio::instance().shutdown();
}

std::unique_ptr<TourHost> programTourHost(Application& app) { return std::make_unique<ProgramTourHost>(app, false); }

int runApplication(Application& app, const RunOptions& options) {
    if (int failed = startApplication(app, options)) return failed;
#ifdef __EMSCRIPTEN__
    int status = runInBrowser(app, options);
#else
    int status = options.headless ? runHeadless(app, options) : runWindowed(app);
#endif
    finishApplication();
    return ended(status);
}

}  // namespace eng
