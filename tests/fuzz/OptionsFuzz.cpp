// libFuzzer entry: the bytes as a command line, one argument per line.
// Whatever is accepted must be usable; whatever is refused says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.hpp"
#include "engine/platform/RunOptions.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"toyphone"};
    std::string current;
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == '\n') {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) args.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    eng::RunOptions o;
    std::string error;
    if (!eng::parseRunOptions(static_cast<int>(args.size()), argv.data(), o, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(o.frameWidth >= 1 && o.frameWidth <= 16384 && o.frameHeight >= 1 && o.frameHeight <= 16384);
    FUZZ_CHECK(!o.hasClock || (o.clockHour >= 0 && o.clockHour <= 23 && o.clockMinute >= 0 && o.clockMinute <= 59));
    bool named = false, folder = false;
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        named = named || args[i] == "--script";
        folder = folder || args[i] == "--writable";
    }
    FUZZ_CHECK(!named || !o.script.empty());
    FUZZ_CHECK(!folder || !o.writable.empty());
    return 0;
}
