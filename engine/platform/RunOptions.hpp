#pragma once
// Command-line options of the program (Runner.hpp runs it with them).
#include <cstdint>
#include <string>

namespace eng {

// Below this the phone is too small to be played or even seen (and the
// window would not shrink to it).
constexpr int kMinFrameSide = 150;

struct RunOptions {
    int frameWidth = 768;
    int frameHeight = 1024;
    bool headless = false;
    bool fullscreen = false;
    std::string script;
    bool trace = false;
    bool hasClock = false;
    int clockHour = 0;
    int clockMinute = 0;
    bool hasSeed = false;
    uint32_t seed = 0;
    std::string writable;
    // Headless: compose frames only when the window would (something
    // changed) and shoot the picture it would show.
    bool skipFrames = false;
    // The grown-ups' words in this language ("de"); empty: the parent's own
    // (the locale, the browser's or the host's), English for a run without a person.
    std::string language;
    // --help and --version: print and leave without starting.
    bool help = false;
    bool version = false;
};

// Parses the options that runOptionsHelp() lists. On a bad argument or a
// combination that cannot work (a tour needs --headless, full screen needs
// a window) returns false with a message in error.
bool parseRunOptions(int argc, char** argv, RunOptions& options, std::string& error);
// The options, one line each, for --help.
const char* runOptionsHelp();

}  // namespace eng
