// What each screen costs as the window runs it, in CPU time of the whole
// process (the software rasteriser draws on threads of its own):
//   BM_FullRedraw  one frame drawn completely (a new scene, a fade), kept
//                  for the next frames;
//   BM_IdleSecond  one second as the window's loop lives it with nobody
//                  touching: every frame stepped, the scene composed when
//                  something fell due, each changed frame drawn to the end
//                  as a swap needs it. Only the swap's copy to the window
//                  system is not in it. Second argument 1: a window whose
//                  swaps lose its pixels, so each changed frame first copies
//                  the kept picture back. Counted too: what the rasteriser is
//                  asked to fill a shown frame, in window areas (layers'
//                  pictures included), and its draw calls.
#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>

#include "activities/Screens.hpp"
#include "activities/calls/Calling_Screen.hpp"
#include "app/SceneTable.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/base/Log.hpp"
#include "engine/platform/FramePacer.hpp"
#include "engine/platform/Input.hpp"
#include "engine/render/Renderer.hpp"

namespace eng::bench {
namespace {

constexpr float kFrame = 1.f / 60.f;

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Reading one pixel back waits until the GL has really drawn everything.
void waitForGl() { benchmark::DoNotOptimize(Renderer::instance().readPixels(1, 1)); }

void steps(double seconds) {
    for (int i = static_cast<int>(seconds * 60.0 + 0.5); i > 0; --i) Director::getInstance()->step(kFrame);
}

void tap(float x, float y) {
    const Vec2 view = Director::getInstance()->convertToUI(Vec2(x, y));
    viewTouchDown(0, view);
    steps(kFrame);
    viewTouchUp(0, view);
}

struct ScreenSetup {
    const char* name;
    SceneId scene;
    // After the scene has settled (first step and the opening moves).
    std::function<void()> then;
};

const ScreenSetup kScreens[] = {
    {"home", SceneId::Home, [] { steps(1.5); }},
    {"settings_open", SceneId::Calling, [] {
         tap(69, 952);
         steps(0.6);
     }},
    {"dial_pad", SceneId::Calling, [] { steps(0.5); }},
    {"ringing", SceneId::Calling,
     [] {
         Scene* scene = Director::getInstance()->getRunningScene();
         if (auto* call = dynamic_cast<Calling_Screen*>(scene->getChildren().front())) call->Call_Set();
         steps(0.5);
     }},
    {"chat", SceneId::Chat, [] { steps(0.5); }},
    {"dress_up", SceneId::DressUp, [] { steps(0.5); }},
    {"photo_shoot", SceneId::PhotoView, [] { steps(0.5); }},
    {"memory", SceneId::Memory, [] { steps(1.5); }},
    {"jigsaw", SceneId::Puzzle, [] { steps(1.0); }},
    {"colouring", SceneId::ColorBook, [] { steps(0.5); }},
    {"magic", SceneId::MagicDraw, [] { steps(0.5); }},
};

// The screen running as the game runs it, its log lines dropped.
void open(const ScreenSetup& screen) {
    static bool registered = false;
    if (!registered) registerAllScreens();
    registered = true;
    setLogSink([](const std::string&) {});
    Director* d = Director::getInstance();
    d->reset();
    d->runWithScene(createScene(screen.scene));
    d->step(0.f);
    screen.then();
}

void BM_FullRedraw(benchmark::State& state) {
    const ScreenSetup& screen = kScreens[state.range(0)];
    state.SetLabel(screen.name);
    open(screen);
    FramePacer pacer(kFrame);
    pacer.compose();
    waitForGl();
    double cpu = 0.0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        pacer.invalidate();
        pacer.compose();
        waitForGl();
        cpu += processCpuSeconds() - before;
    }
    state.counters["cpu_ms"] = cpu * 1000.0 / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = Renderer::instance().drawCallsThisFrame();
    Director::getInstance()->reset();
}

void BM_IdleSecond(benchmark::State& state) {
    const ScreenSetup& screen = kScreens[state.range(0)];
    const bool losesPixels = state.range(1) != 0;
    state.SetLabel(std::string(screen.name) + (losesPixels ? ", swaps lose the pixels" : ""));
    open(screen);
    Director* d = Director::getInstance();
    FramePacer pacer(kFrame);
    if (losesPixels) pacer.assumeSwapsLosePixels();
    pacer.compose();
    pacer.swapped();
    uint64_t frame = 0, wake = 0, shown = 0, composed = 0;
    long pixels = 0;
    // What the rasteriser was asked to fill, in window areas and draws.
    Renderer::instance().countFill(true);
    double filled = 0.0, draws = 0.0;
    double cpu = 0.0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        for (int i = 0; i < 60; ++i) {
            d->step(kFrame);
            if (++frame < wake) continue;
            ++composed;
            if (pacer.compose()) {
                pixels += pacer.composer().lastDamagedPixels();
                const FillCount& fill = Renderer::instance().fillThisFrame();
                filled += fill.screen() + fill.targetPixels + fill.targetCleared;
                draws += fill.draws;
                ++shown;
                // A swap waits for the frame to be drawn.
                waitForGl();
                pacer.swapped();
            }
            wake = frame + 1 + static_cast<uint64_t>(pacer.quietFrames());
        }
        waitForGl();
        cpu += processCpuSeconds() - before;
    }
    const double seconds = static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_s"] = cpu * 1000.0 / seconds;
    state.counters["share_of_core"] = benchmark::Counter(cpu / seconds, benchmark::Counter::kDefaults,
                                                          benchmark::Counter::OneK::kIs1000);
    state.counters["wakes_per_s"] = static_cast<double>(composed) / seconds;
    state.counters["frames_per_s"] = static_cast<double>(shown) / seconds;
    state.counters["kpixels_per_frame"] = shown ? static_cast<double>(pixels) / 1000.0 / shown : 0.0;
    const double window = static_cast<double>(pacer.composer().pixelWidth()) * pacer.composer().pixelHeight();
    state.counters["areas_per_frame"] = shown && window > 0 ? filled / window / static_cast<double>(shown) : 0.0;
    state.counters["draws_per_frame"] = shown ? draws / static_cast<double>(shown) : 0.0;
    Renderer::instance().countFill(false);
    d->reset();
}

}  // namespace

BENCHMARK(BM_FullRedraw)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_IdleSecond)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 10, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(5);

}  // namespace eng::bench
