// libFuzzer entry: the bytes as a tour script. What parses must be safe to
// run: known commands, finite numbers, points near the frame that reach the
// view and come back finite, times from zero to a day.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.hpp"
#include "engine/scene/Director.hpp"
#include "engine/platform/Tour.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<eng::TourCommand> commands;
    std::string error;
    if (!eng::parseTour(text, commands, error)) {
        FUZZ_CHECK(error.compare(0, 5, "line ") == 0);
        // What the message quotes of the script cannot steer the terminal that shows it.
        for (const char c : error) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        return 0;
    }
    eng::Director* d = eng::Director::getInstance();
    for (const eng::TourCommand& c : commands) {
        FUZZ_CHECK(c.line >= 1);
        FUZZ_CHECK(c.finger >= 1 && c.finger <= 10);
        const bool timed = c.name == "wait" || c.name == "drag";
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            const float v = c.numbers[i];
            FUZZ_CHECK(std::isfinite(v));
            if (timed && i + 1 == c.numbers.size()) {
                FUZZ_CHECK(v >= 0 && v <= 86400);
            } else {
                FUZZ_CHECK(std::fabs(v) <= 10000);
            }
        }
        // The numbers before the time are x y pairs.
        const size_t coordinates = timed ? c.numbers.size() - 1 : c.numbers.size();
        for (size_t i = 0; i + 1 < coordinates; i += 2) {
            const eng::Vec2 view = d->convertToUI(eng::Vec2(c.numbers[i], c.numbers[i + 1]));
            const eng::Vec2 back = d->convertToGL(view);
            FUZZ_CHECK(std::isfinite(view.x) && std::isfinite(view.y));
            FUZZ_CHECK(std::isfinite(back.x) && std::isfinite(back.y));
        }
        FUZZ_CHECK(c.name != "shot" || !c.file.empty());
    }
    return 0;
}
