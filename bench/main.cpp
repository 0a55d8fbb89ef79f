// The benchmarks draw through the real headless surface: SDL offscreen video
// on Mesa, the game's frame size and design resolution.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchSupport.hpp"
#include "engine/scene/Director.hpp"
#include "engine/platform/GLView.hpp"
#include "engine/base/Paths.hpp"
#include "engine/platform/RunOptions.hpp"
#include "engine/platform/Runner.hpp"

// Sets up one view for the whole process and hands it to the shared Director before the benchmarks
// run, so their bodies can step and draw without making a surface themselves.
int main(int argc, char** argv) {
    eng::RunOptions options;
    options.headless = true;
    options.frameWidth = eng::bench::kFrameWidth;
    options.frameHeight = eng::bench::kFrameHeight;
    options.writable = "/tmp/toyphone-bench";
    eng::applyRunOptions(options);
#ifdef TOYPHONE_DATA_DIR
    eng::setDataDir(TOYPHONE_DATA_DIR);
#endif
    eng::RefPtr<eng::GLView> view(eng::GLView::createWithName("toyphone-bench"));
    if (!view) {
        std::fprintf(stderr, "toyphone_bench: no GL surface\n");
        return 1;
    }
    // Design size equals frame size, so ExactFit scales both axes by 1.
    view->setDesignResolutionSize(eng::bench::kFrameWidth, eng::bench::kFrameHeight,
                                  eng::ResolutionPolicy::ExactFit);
    eng::Director::getInstance()->setTarget(view.get());

    // Initialize removes the flags it knows from argv, so whatever is left counts as a mistake and
    // ends the run before anything is measured.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Reset comes while view still holds its reference, which it drops only when main returns.
    eng::Director::getInstance()->reset();
    return 0;
}
