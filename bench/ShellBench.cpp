// The home screen as it runs after its opening glide: one 1/60 s step and one
// drawn frame per iteration, as the main loop does (the browser edition's
// figure is taken the same way by tools/web/measure.py).
#include <benchmark/benchmark.h>

#include "engine/scene/Director.hpp"
#include "engine/base/Log.hpp"
#include "engine/render/Renderer.hpp"
#include "shell/Main_Level_1.hpp"

namespace eng::bench {
namespace {

void BM_HomeScreenFrame(benchmark::State& state) {
    setLogSink([](const std::string&) {});
    Director* director = Director::getInstance();
    director->reset();
    director->runWithScene(Main_Level_1::createScene());
    for (int i = 0; i < 120; ++i) director->step(1.f / 60.f);
    for (auto _ : state) {
        director->step(1.f / 60.f);
        director->drawScene();
        // Reading one pixel back waits until the GL has really drawn everything.
        benchmark::DoNotOptimize(Renderer::instance().readPixels(1, 1));
    }
    state.counters["draw_calls"] = Renderer::instance().drawCallsThisFrame();
    director->reset();
    setLogSink({});
}
BENCHMARK(BM_HomeScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace eng::bench
