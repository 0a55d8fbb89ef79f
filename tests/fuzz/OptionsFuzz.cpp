// libFuzzer entry: the bytes as a command line, one argument per line.
// Whatever is accepted must be usable; whatever is refused says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzCheck.hpp"
#include "engine/platform/RunOptions.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"toyphone"};
    std::string current;
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        // A real argument holds no NUL: it ends one, like a new line.
        if (data[i] == '\n' || data[i] == '\0') {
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
    // Walk the accepted line as the parser does: the options that take a
    // value consume the next argument, whatever it looks like, and a request
    // for help or the version ends the line.
    std::string script, writable, seed;
    bool named = false, folder = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h" || a == "--version") {
            FUZZ_CHECK(o.help || o.version);
            break;
        }
        if (a != "--size" && a != "--script" && a != "--clock" && a != "--seed" && a != "--writable") continue;
        FUZZ_CHECK(i + 1 < args.size());
        if (a == "--script") named = true, script = args[i + 1];
        if (a == "--writable") folder = true, writable = args[i + 1];
        if (a == "--seed") seed = args[i + 1];
        ++i;
    }
    // An accepted seed is the number written, read here as 64 bits whatever
    // the size of long (a 32-bit one once turned 3000000000 into 2147483647).
    FUZZ_CHECK(!o.hasSeed || std::strtoull(seed.c_str(), nullptr, 10) == o.seed);
    FUZZ_CHECK(!named || (!o.script.empty() && o.script == script));
    FUZZ_CHECK(!folder || (!o.writable.empty() && o.writable == writable));
    return 0;
}
