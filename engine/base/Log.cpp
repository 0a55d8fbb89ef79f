#include "engine/base/Log.hpp"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace eng {
namespace {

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

std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](unsigned char c) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            escape(c);
            escape(next);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            escape(c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace eng
