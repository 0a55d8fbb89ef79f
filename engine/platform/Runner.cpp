#include "engine/platform/Runner.hpp"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/audio/Audio.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/Paths.hpp"
#include "engine/base/Random.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/GLView.hpp"
#include "engine/platform/Loops.hpp"
#include "engine/platform/ProgramTourHost.hpp"
#include "engine/platform/Quit.hpp"
#include "engine/platform/RunOptions.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/Director.hpp"

namespace eng {
namespace {

RunOptions g_options;

// The status of a run that has ended. In a page only a failure ends it:
// ending the runtime as well lets the page say so.
int ended(int status) {
#ifdef __EMSCRIPTEN__
    emscripten_force_exit(status);
#endif
    return status;
}

}  // namespace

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
// The sound device opens once the first frame is out, so that the window's
// start has the machine to itself; never later than this, whatever happens.
constexpr auto kLongestSoundWait = std::chrono::seconds(2);

struct FirstFrame {
    std::mutex lock;
    std::condition_variable shown;
    bool out = false;
};

FirstFrame& firstFrame() {
    static FirstFrame f;
    return f;
}

void waitForFirstFrame() {
    FirstFrame& f = firstFrame();
    std::unique_lock<std::mutex> held(f.lock);
    f.shown.wait_for(held, kLongestSoundWait, [&f] { return f.out; });
}

void releaseSound() {
    FirstFrame& f = firstFrame();
    {
        std::lock_guard<std::mutex> held(f.lock);
        f.out = true;
    }
    f.shown.notify_all();
}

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
    // The window need not wait for the sound device, nor share its start
    // with it; a run without one gets the dummy device at once.
    if (options.headless) {
        Audio::instance().init();
        // Headless time runs far faster than the silent device plays.
        Audio::instance().followClock([] { return Director::getInstance()->getTime(); });
    } else {
        Audio::instance().openInBackground(waitForFirstFrame);
    }
    app.initGLContextAttrs();
    // What the director draws into: the window, or the off-screen surface of a run without one.
    if (!GLView::current()) {
        if (GLView* view = GLView::createWithName(app.windowTitle())) Director::getInstance()->setTarget(view);
    }
    if (!GLView::current() || !app.applicationDidFinishLaunching()) {
        std::fprintf(stderr, "toyphone: the application did not start\n");
        return ended(1);
    }
    return 0;
}

void firstFrameShown() {
    if (GLView* view = GLView::current()) view->afterFirstFrame();
    Renderer::instance().finishSetUp();
    releaseSound();
}

void finishApplication() {
    // An opener still waiting for a first frame goes ahead, to be ended.
    releaseSound();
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
