// A dial key press on the call screen's number display: the display takes
// the number with one more digit. It must cost the same after 10,000 digits
// as after none.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/scene/Label.hpp"

namespace eng::bench {
namespace {

void BM_NumberDisplayKeyPress(benchmark::State& state) {
    const std::string dialled(static_cast<size_t>(state.range(0)), '7');
    RefPtr<Label> display(Label::createWithTTF("", "GOTHICI.ttf", 50, Size(450, 55), HAlign::Center, VAlign::Top));
    display->enableBold();
    display->setShowEnd(true);
    display->setString(dialled);
    char digit = '0';
    for (auto _ : state) {
        digit = digit == '9' ? '0' : static_cast<char>(digit + 1);
        display->setString(dialled + digit);
        benchmark::DoNotOptimize(display->getTexture());
    }
}
BENCHMARK(BM_NumberDisplayKeyPress)->Arg(0)->Arg(30)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace eng::bench
