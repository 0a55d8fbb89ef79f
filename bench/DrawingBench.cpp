// The drawing screens as they run: a colouring stroke, the colouring
// snapshot and a magic rub move, each sent through the real input path into
// the real scene with its own brush.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>

#include "activities/drawing/ColorBook.hpp"
#include "activities/drawing/Magic_Draw.hpp"
#include "engine/scene/Director.hpp"
#include "engine/base/Log.hpp"
#include "engine/platform/Input.hpp"
#include "engine/base/Paths.hpp"
#include "engine/render/Renderer.hpp"

namespace eng::bench {
namespace {

// Reading one pixel back waits until the GL has really drawn everything.
void waitForGl() { benchmark::DoNotOptimize(Renderer::instance().readPixels(1, 1)); }

Vec2 view(const Vec2& world) { return Director::getInstance()->convertToUI(world); }

Vec2 worldCentreOf(const Node* node) {
    const Size s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

// The screen running headless. Its log lines are formatted as in the game
// but dropped, so that the terminal does not time them.
template <class T>
T* runScreen() {
    setLogSink([](const std::string&) {});
    Director* director = Director::getInstance();
    director->reset();
    director->runWithScene(T::createScene());
    director->step(0.f);
    Scene* scene = director->getRunningScene();
    return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().front()) : nullptr;
}

void tapAt(const Vec2& world) {
    viewTouchDown(0, view(world));
    viewTouchUp(0, view(world));
}

// One move event 1,000 units long whose current point lies in the painting
// area (argument 1: with the eraser). Reports the passes into the texture.
void BM_ColouringStroke1000Units(benchmark::State& state) {
    ColorBook* book = runScreen<ColorBook>();
    if (!book) {
        state.SkipWithError("no colouring book");
        return;
    }
    if (state.range(0) != 0) tapAt(worldCentreOf(book->eraserButton()));
    const Vec2 current(600, 900), previous = current - Vec2(600, 800);
    uint32_t passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        viewTouchDown(0, view(previous));
        const uint32_t before = Renderer::instance().drawCallsThisFrame();
        state.ResumeTiming();
        viewTouchMove(0, view(current));
        waitForGl();
        state.PauseTiming();
        passes = Renderer::instance().drawCallsThisFrame() - before;
        viewTouchUp(0, view(current));
        AutoreleasePool::drain();
        state.ResumeTiming();
    }
    state.counters["passes"] = passes;
    Director::getInstance()->reset();
}

// The camera button on a painted page: the layer drawn into a new picture,
// saved as Image_Save.png, handed on.
void BM_ColouringSnapshot(benchmark::State& state) {
    ColorBook* book = runScreen<ColorBook>();
    if (!book) {
        state.SkipWithError("no colouring book");
        return;
    }
    for (float y = 250; y < 700; y += 30) {
        viewTouchDown(0, view(Vec2(200, y)));
        viewTouchMove(0, view(Vec2(520, y + 15)));
        viewTouchUp(0, view(Vec2(520, y + 15)));
    }
    const Vec2 camera = worldCentreOf(book->cameraButton());
    ::mkdir(writableDir().c_str(), 0755);
    for (auto _ : state) {
        std::remove(writablePath("Image_Save.png").c_str());
        tapAt(camera);
        state.PauseTiming();
        struct stat st {};
        const bool saved = ::stat(writablePath("Image_Save.png").c_str(), &st) == 0;
        AutoreleasePool::drain();
        state.ResumeTiming();
        if (!saved) {
            state.SkipWithError("nothing saved");
            break;
        }
    }
    Director::getInstance()->reset();
}

// One rub move of the given length: its erasing stamps into the cover and
// the scan of the 100 check-points. The probe stays below the grid, so the
// picture never completes.
void BM_MagicRubMove(benchmark::State& state) {
    Magic_Draw* magic = runScreen<Magic_Draw>();
    if (!magic) {
        state.SkipWithError("no magic picture");
        return;
    }
    const float length = static_cast<float>(state.range(0));
    const Vec2 a(100, 50), b(100 + length, 50);
    viewTouchDown(0, view(a));
    bool forth = true;
    for (auto _ : state) {
        viewTouchMove(0, view(forth ? b : a));
        waitForGl();
        forth = !forth;
        state.PauseTiming();
        AutoreleasePool::drain();
        state.ResumeTiming();
    }
    viewTouchUp(0, view(a));
    state.counters["revealed"] = magic->revealedCount();
    Director::getInstance()->reset();
}

}  // namespace

BENCHMARK(BM_ColouringStroke1000Units)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColouringSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagicRubMove)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace eng::bench
