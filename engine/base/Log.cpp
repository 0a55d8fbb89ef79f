/*
 * Turns printf-style messages into lines and hands each to a replaceable sink. The log functions
 * fall back to standard error while no sink is set; trace drops its message instead, and otherwise
 * puts the time from the installed clock in front. The two sinks and the clock are shared by the
 * whole program and assigned through the setters. Escaping is a separate step: neither log nor
 * trace applies printable, so a caller quoting outside input has to pass it through first.
 */
#include "engine/base/Log.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace eng {
namespace {

// A static inside a function is built on the first call, so a log line written while other files'
// globals are still being constructed finds a valid, empty sink.
LineSink& logSink() {
    static LineSink sink;
    return sink;
}
LineSink& traceSink() {
    static LineSink sink;
    return sink;
}
std::function<double()>& traceClock() {
    static std::function<double()> clock;
    return clock;
}

std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // The measuring pass uses up its argument list, so it runs on a copy and args is left for the
    // second pass.
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, args);
    return std::string(buf.data(), static_cast<size_t>(n));
}

}  // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = vformat(fmt, args);
    va_end(args);
    if (logSink()) {
        logSink()(line);
    } else {
        std::fprintf(stderr, "toyphone: %s\n", line.c_str());
    }
}

void logTagged(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = std::string(tag) + ": " + vformat(fmt, args);
    va_end(args);
    if (logSink()) {
        logSink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogSink(LineSink sink) { logSink() = std::move(sink); }

void trace(const char* fmt, ...) {
    // Tested before any formatting, so a trace call costs next to nothing without a sink.
    if (!traceSink()) return;
    va_list args;
    va_start(args, fmt);
    std::string text = vformat(fmt, args);
    va_end(args);
    double t = traceClock() ? traceClock()() : 0.0;
    char head[48];
    std::snprintf(head, sizeof head, "trace %.3f ", t);
    traceSink()(head + text);
}

void setTraceSink(LineSink sink) { traceSink() = std::move(sink); }

void traceToStderr() {
    setTraceSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
}

void setTraceClock(std::function<double()> clock) { traceClock() = std::move(clock); }

namespace {

// The length of the well-formed UTF-8 sequence at text[i], or 0 (a lone
// continuation byte, a cut or overlong sequence, a surrogate, beyond U+10FFFF).
size_t utf8Length(const std::string& text, size_t i) {
    // Past the end this reads 0, which lies below every continuation range, so a sequence cut off
    // by the end of the text fails the tests below.
    const auto at = [&text](size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    const unsigned c = at(i);
    size_t length;
    unsigned low = 0x80, high = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at(i + 1) < low || at(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](unsigned char c) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
    };
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F)
                escape(c);
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        const size_t length = utf8Length(text, i);
        // Bytes that are no UTF-8, and the C1 controls (U+0080..U+009F), are shown as their values.
        const bool control = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        // A stray byte is escaped alone and scanning resumes at the next one: E2 41 gives \xE2 and
        // then a plain A. A C1 control has both bytes escaped, C2 9B as \xC2\x9B.
        if (length == 0 || control) {
            for (size_t k = 0; k < std::max<size_t>(length, 1); ++k) escape(static_cast<unsigned char>(text[i + k]));
            i += std::max<size_t>(length, 1);
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

}  // namespace eng
