#pragma once
// Collects the log lines written while it lives.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.hpp"

struct LogCapture {
    std::vector<std::string> lines;

    // `stamp` is appended to each line as " | <stamp()>": what was true when the line was written.
    explicit LogCapture(std::function<std::string()> stamp = {}) {
        eng::setLogSink([this, stamp](const std::string& line) {
            lines.push_back(stamp ? line + " | " + stamp() : line);
        });
    }
    ~LogCapture() { eng::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};
