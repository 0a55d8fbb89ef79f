#pragma once
// The debug log and the engine trace.
//
// log(): printf-style diagnostic lines, one per call, to standard error with
// the prefix "toyphone: " (or to the sink a test installs).
// trace(): one line per engine event, "trace T <text>" with T the engine
// time in seconds (3 decimals); dropped unless a trace sink is installed.
#include <functional>
#include <string>

namespace eng {

using LineSink = std::function<void(const std::string& line)>;

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The same under a log tag other than the engine's: "tag: line".
void logTagged(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Replaces where log lines go; an empty sink restores standard error.
// The sink receives the line without prefix and without newline.
void setLogSink(LineSink sink);

void trace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Trace lines arrive complete ("trace 1.250 effect-play a.mp3 id=3 loop=0").
void setTraceSink(LineSink sink);
// Standard sink for --trace: writes each line to standard error.
void traceToStderr();

// Where trace() reads the engine time from (the director installs it).
void setTraceClock(std::function<double()> clock);

// text with its control characters (C0, DEL and UTF-8's C1) and every byte
// that is not part of well-formed UTF-8 written as \xHH, for messages that
// quote outside input: what they quote cannot steer the terminal that shows
// them, nor come out as mangled text.
std::string printable(const std::string& text);

}  // namespace eng
