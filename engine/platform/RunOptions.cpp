// The command line. Nothing here depends on the sizes of long or int, so
// the browser's build (32-bit) gives the same answers as the desktop's.
#include "engine/platform/RunOptions.hpp"

#include <cerrno>
#include <cstdlib>

#include "engine/base/Log.hpp"
#include "engine/base/Words.hpp"

namespace eng {
namespace {

// A whole number in decimal; false when it is not one or does not fit 64 bits.
bool parseWhole(const std::string& s, long long& out) {
    // strtoll would turn an empty string into 0 with nothing left over, and it would pass as a
    // number.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    // Text after the digits fails here, as in "12x". Leading blanks and a plus sign pass, since
    // strtoll accepts them.
    return errno == 0 && *end == '\0';
}

}  // namespace

// Reads the arguments from left to right and stops at the first bad one, with the reason in error;
// what earlier options wrote to o stays there. A repeated option overwrites its earlier value.
// Rules between options are checked only after the loop, so their order on the command line does
// not matter.
bool parseRunOptions(int argc, char** argv, RunOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as the value, whatever it looks like, and moves i past it so
        // that the loop does not read it as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        // Help and version return at once: arguments after them are not read and the checks below
        // are skipped, but a bad argument before them still fails.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            return true;
        } else if (arg == "--version") {
            o.version = true;
            return true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--trace") {
            o.trace = true;
        } else if (arg == "--size") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            long long w = 0, h = 0;
            // "768x1024" splits at the first x into 768 and 1024; in "768x1024x2" the second part
            // is "1024x2", which is no whole number. The range is checked while the values are
            // still 64 bits wide, so the casts to int below cannot cut them.
            if (x == std::string::npos || !parseWhole(v.substr(0, x), w) || !parseWhole(v.substr(x + 1), h) ||
                w <= 0 || h <= 0 || w > 16384 || h > 16384) {
                error = "--size takes WxH, e.g. 768x1024";
                return false;
            }
            if (w < kMinFrameSide || h < kMinFrameSide) {
                error = "--size: the frame must be at least " + std::to_string(kMinFrameSide) + "x" +
                        std::to_string(kMinFrameSide) + " pixels";
                return false;
            }
            o.frameWidth = static_cast<int>(w);
            o.frameHeight = static_cast<int>(h);
        } else if (arg == "--script") {
            if (!value(o.script)) return false;
            // An empty name must not get through: an empty script means that there is no tour, and
            // the run would go on without one.
            if (o.script.empty()) {
                error = "--script needs a file name";
                return false;
            }
        } else if (arg == "--clock") {
            if (!value(v)) return false;
            size_t colon = v.find(':');
            long long h = -1, m = -1;
            if (colon == std::string::npos || !parseWhole(v.substr(0, colon), h) ||
                !parseWhole(v.substr(colon + 1), m) || h < 0 || h > 23 || m < 0 || m > 59) {
                error = "--clock takes HH:MM, e.g. 09:05";
                return false;
            }
            // The flag is needed because 00:00 is a valid start and so cannot stand for "not
            // given". The same holds for seed 0.
            o.hasClock = true;
            o.clockHour = static_cast<int>(h);
            o.clockMinute = static_cast<int>(m);
        } else if (arg == "--seed") {
            long long s = 0;
            // Read as 64 bits, a negative number or 4294967296 is refused here instead of wrapping
            // round in the cast to 32 bits.
            if (!value(v) || !parseWhole(v, s) || s < 0 || s > 0xFFFFFFFFLL) {
                error = "--seed takes a whole number from 0 to 4294967295";
                return false;
            }
            o.hasSeed = true;
            o.seed = static_cast<uint32_t>(s);
        } else if (arg == "--writable") {
            if (!value(o.writable)) return false;
            if (o.writable.empty()) {
                error = "--writable needs a folder name";
                return false;
            }
        } else if (arg == "--lang") {
            if (!value(v)) return false;
            o.language = ourLanguage(v);
            if (o.language.empty()) {
                std::string known;
                // Puts the comma before each code but the first, giving a list like "de, fr".
                for (const std::string& code : languages()) known += (known.empty() ? "" : ", ") + code;
                error = "--lang: no words in " + printable(v) + " (there are " + known + ")";
                return false;
            }
        } else if (arg == "--skip-frames") {
            o.skipFrames = true;
        } else {
            error = "unknown option " + printable(arg);
            return false;
        }
    }
    // A tour's timing and screenshots come from fixed steps on an off-screen
    // frame (or, in a page, on its canvas).
#ifndef __EMSCRIPTEN__
    if (!o.script.empty() && !o.headless) {
        error = "--script needs --headless";
        return false;
    }
#endif
    if (o.skipFrames && !o.headless) {
        error = "--skip-frames needs --headless (the window always skips unchanged frames)";
        return false;
    }
    if (o.fullscreen && o.headless) {
        error = "--fullscreen needs a window; leave out --headless";
        return false;
    }
    return true;
}

// One string literal joined from the lines, so the caller must not free it. The default size and
// the 16 MB limit are written out by hand and must be changed here when the values in the code
// change.
const char* runOptionsHelp() {
    return "  --fullscreen       fill the screen (F11 switches between window and full screen)\n"
           "  --size WxH         frame size in pixels, the shape the phone is laid out for (default 768x1024)\n"
           "  --headless         no window and no sound device; time advances in 1/60 s steps\n"
           "  --script FILE      with --headless: run the tour FILE (at most 16 MB), then exit\n"
           "  --trace            one line per engine event on standard error\n"
           "  --clock HH:MM      a fixed start time for the phone's clock\n"
           "  --seed N           repeatable random numbers\n"
           "  --writable DIR     where Image_Save.png is written\n"
           "  --skip-frames      with --headless: draw as the window does, only the frames it would (when\n"
           "                     something changed) and only where they changed, and shoot what it would\n"
           "                     show; slower headless than the default, which draws only the frames it\n"
           "                     shoots\n"
           "  --lang LANG        the grown-ups' words in LANG (de, fr...; default: the locale's language,\n"
           "                     English with --headless)\n"
           "  --help             print this help and exit\n"
           "  --version          print the version and exit\n";
}

}  // namespace eng
