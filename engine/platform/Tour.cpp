/*
 * Turns a tour script into a list of checked commands and plays that list on a host, frame by
 * frame. parseTour() reads each line with a LineReader and holds it against the table of shapes,
 * so that the player can index a command's numbers without checking them again.
 * TourPlayer::advance() walks the list, sends touches and keys to the input path and asks the host
 * for frames and shots. When its frame budget is spent it can pause inside a wait or a drag, and
 * its members keep the place for the next call. runTour() calls the same player in a loop.
 */
#include "engine/platform/Tour.hpp"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "engine/base/Log.hpp"
#include "engine/base/Words.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/EventDispatcher.hpp"
#include "engine/platform/GateAnswer.hpp"
#include "engine/platform/Input.hpp"

namespace eng {
namespace {

// What must follow a command's name: a count of numbers, then perhaps one more word, kept in
// TourCommand::file. The player indexes the numbers by these counts, so a changed count needs a
// change in advance() too.
struct Shape {
    const char* name;
    int numbers;
    bool file;
};

// A new command needs a row here and a branch in TourPlayer::advance(); without the branch it
// would parse and then do nothing. The words of gate, question and lang travel in the file field
// as well.
const Shape kShapes[] = {
    {"wait", 1, false}, {"tap", 2, false},  {"down", 2, false},       {"move", 2, false},
    {"up", 2, false},   {"drag", 5, false}, {"back", 0, false},       {"background", 0, false},
    {"foreground", 0, false}, {"shot", 0, true},
    {"gate", 0, true},  {"question", 0, true}, {"lang", 0, true},
};
// What "finger N" may be followed by.
const Shape kFingerShapes[] = {{"down", 2, false}, {"move", 2, false}, {"up", 2, false}, {"cancel", 0, false}};
constexpr int kFingers = 10;

// The length of one TourHost::stepFrame(); the times of wait and drag become frame counts with it.
constexpr float kFrame = 1.f / 60.f;
// Points this far from the origin lie far outside any frame (the design area
// is at most 1024 units across); much larger ones overflow the view
// conversion to infinity.
constexpr float kFarOutside = 10000.f;
// One command may take up to a simulated day.
constexpr float kLongestTime = 86400.f;

Vec2 toView(float x, float y) { return Director::getInstance()->convertToUI(Vec2(x, y)); }

// Rounds to the nearest frame: 0.5 s gives 30, 0.01 s gives 1 and 0.008 s gives 0. The longest
// time, 86400 s, gives about 5.2 million, well within an int.
int framesFor(float seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

// One line's words and numbers, read as a stream of the "C" locale reads
// them (without iostreams: their locales would weigh a twentieth of the
// page's code). A number is what such a stream takes for one: a sign,
// digits with one point, an exponent; what follows it is the next word.
class LineReader {
public:
    // Keeps a reference, so the line must outlive the reader.
    explicit LineReader(const std::string& line) : m_line(line) {}

    // The next word; false, with word unchanged, when there is none.
    bool word(std::string& word) {
        skipSpace();
        if (m_at == m_line.size()) return false;
        const size_t start = m_at;
        while (m_at < m_line.size() && !isSpace(m_line[m_at])) ++m_at;
        word = m_line.substr(start, m_at - start);
        return true;
    }

    // The next number; false when there is none (value 0) or it overflows
    // a float (value infinite).
    bool number(float& value) {
        // Set before anything can fail, because parseTour() looks at the value after a failure to
        // choose its message.
        value = 0;
        skipSpace();
        const size_t start = m_at;
        if (m_at < m_line.size() && (m_line[m_at] == '+' || m_line[m_at] == '-')) ++m_at;
        const size_t digits = skipDigits();
        size_t fraction = 0;
        if (m_at < m_line.size() && m_line[m_at] == '.') {
            ++m_at;
            fraction = skipDigits();
        }
        // A lone sign or point is no number, but "5." and ".5" both are.
        if (digits + fraction == 0) return false;
        if (m_at < m_line.size() && (m_line[m_at] == 'e' || m_line[m_at] == 'E')) {
            ++m_at;
            if (m_at < m_line.size() && (m_line[m_at] == '+' || m_line[m_at] == '-')) ++m_at;
            // An exponent mark without digits, as in "2e", spoils the whole number; the mark is
            // not left over for the next word.
            if (skipDigits() == 0) return false;
        }
        // Only the characters scanned above reach strtof(), which by itself would also accept
        // "inf", "nan" and hexadecimal.
        const std::string text = m_line.substr(start, m_at - start);
        errno = 0;
        value = std::strtof(text.c_str(), nullptr);
        // ERANGE is also set for numbers too small for a float; those pass, and only an overflow
        // fails.
        return !(errno == ERANGE && std::isinf(value));
    }

private:
    // isspace() is undefined for negative values other than EOF, and a char from a UTF-8 name may
    // be negative, hence the cast.
    static bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
    void skipSpace() {
        while (m_at < m_line.size() && isSpace(m_line[m_at])) ++m_at;
    }
    size_t skipDigits() {
        const size_t start = m_at;
        while (m_at < m_line.size() && m_line[m_at] >= '0' && m_line[m_at] <= '9') ++m_at;
        return m_at - start;
    }

    const std::string& m_line;
    size_t m_at = 0;
};

}  // namespace

// Commands are appended and the list is not cleared first, so after a failure it still holds those
// from before the bad line.
bool parseTour(const std::string& text, std::vector<TourCommand>& commands, std::string& error) {
    // The byte-order mark some editors put first is no part of the first command.
    const char kByteOrderMark[] = "\xEF\xBB\xBF";
    const size_t first = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
    int lineNo = 0;
    for (size_t start = first; start < text.size();) {
        // The last line may lack its newline: find() then gives npos, which min() turns into the
        // end of the text. A carriage return before the newline counts as space for the reader.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string raw = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        // The cut comes before any word is read, so a file name cannot contain a '#'.
        size_t hash = raw.find('#');
        std::string line = hash == std::string::npos ? raw : raw.substr(0, hash);
        LineReader words(line);
        std::string name;
        // Blank and comment lines make no command but have been counted, so that the numbers in
        // messages match the script.
        if (!words.word(name)) continue;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        TourCommand cmd;
        cmd.line = lineNo;
        const Shape* shape = nullptr;
        if (name == "finger") {
            std::string number;
            words.word(number);
            // At most two digits, so stoi() cannot overflow. "07" is finger 7; "x", "-1", "123"
            // and a missing number become 0 and fail the range check below.
            const bool digits = !number.empty() && number.size() <= 2 &&
                                std::all_of(number.begin(), number.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
            cmd.finger = digits ? std::stoi(number) : 0;
            if (cmd.finger < 1 || cmd.finger > kFingers) {
                error = where + "'finger' needs a finger from 1 to " + std::to_string(kFingers);
                return false;
            }
            // With no word left, name stays "finger", which matches no finger shape, and so the
            // message below is given.
            words.word(name);
            for (const Shape& s : kFingerShapes)
                if (name == s.name) shape = &s;
            if (!shape) {
                error = where + "'finger " + number + "' needs down, move, up or cancel";
                return false;
            }
        } else {
            for (const Shape& s : kShapes)
                if (name == s.name) shape = &s;
        }
        if (!shape) {
            error = where + "unknown command '" + printable(name) + "'";
            return false;
        }
        cmd.name = name;
        for (int i = 0; i < shape->numbers; ++i) {
            float v;
            if (!words.number(v) || !std::isfinite(v)) {
                // A number too large for a float reads as the largest one (or as infinity).
                const bool huge = std::fabs(v) >= std::numeric_limits<float>::max();
                error = where + "'" + name + "' " +
                        (huge ? "has a number out of range"
                              : "needs " + std::to_string(shape->numbers) + " numbers");
                return false;
            }
            // The last number of wait and drag is a time and has its own limits further down. In
            // "drag 0 0 100 0 0.5" the first four are held to the frame, the fifth is not.
            const bool isTime = (name == "wait" || name == "drag") && i == shape->numbers - 1;
            if (!isTime && std::fabs(v) > kFarOutside) {
                error = where + "a point far outside the frame";
                return false;
            }
            cmd.numbers.push_back(v);
        }
        if (name == "gate") {
            if (!words.word(cmd.file) || (cmd.file != "pass" && cmd.file != "stay")) {
                error = where + "'gate' needs pass or stay";
                return false;
            }
        } else if (name == "lang") {
            std::string asked;
            // What is stored is the code ourLanguage() gives back, not the word in the script.
            if (!words.word(asked) || (cmd.file = ourLanguage(asked)).empty()) {
                error = where + "'lang' needs a language of the catalogue (" + printable(asked) + ")";
                return false;
            }
        } else if (shape->file && !words.word(cmd.file)) {
            error = where + "'" + name + "' needs a file name";
            return false;
        }
        std::string extra;
        // Catches surplus words, as in "tap 10 20 30", and the rest of a number such as "20px".
        if (words.word(extra)) {
            error = where + "unexpected '" + printable(extra) + "'";
            return false;
        }
        if (name == "wait" || name == "drag") {
            if (cmd.numbers.back() < 0) {
                error = where + "negative time";
                return false;
            }
            if (cmd.numbers.back() > kLongestTime) {
                error = where + "longer than a day";
                return false;
            }
        }
        commands.push_back(cmd);
    }
    return true;
}

bool runTour(const std::vector<TourCommand>& commands, TourHost& host, std::string& error) {
    TourPlayer player(commands);
    for (;;) {
        // Even this budget may run out in a very long tour; Running, like Shot, just leads to
        // another call that goes on from there.
        switch (player.advance(host, std::numeric_limits<int>::max(), error)) {
            case TourPlayer::Status::Done:
                return true;
            case TourPlayer::Status::Failed:
                return false;
            default:
                break;
        }
    }
}

// Both progress members must start afresh, or the next wait or drag would begin with this
// command's frames already counted.
void TourPlayer::finishCommand() {
    ++m_next;
    m_started = false;
    m_frames = 0;
}

TourPlayer::Status TourPlayer::advance(TourHost& host, int frames, std::string& error) {
    bool stop = false;
    // A touch or key goes in, and the host hears of it. Finger N is touch N - 1.
    int finger = 0;
    // Points are converted as each event goes in. The finger is captured by reference because the
    // loop below sets it anew for each command.
    auto input = [&host, &finger](void (*event)(int, const Vec2&), float x, float y) {
        event(finger, toView(x, y));
        host.afterInput();
    };
    // Steps one frame of the budget; false when the budget is spent or the
    // host asked to stop.
    auto step = [&]() {
        // The budget comes first: once it is spent the tour pauses without asking the host.
        if (frames <= 0) return false;
        if (host.stopRequested()) {
            stop = true;
            return false;
        }
        --frames;
        host.stepFrame();
        ++m_frames;
        return true;
    };
    // Where no step could be taken: paused, or ended if the host asked to stop.
    auto halt = [&]() {
        if (!stop) return Status::Running;
        error = "line " + std::to_string(m_commands[m_next].line) + ": stopped";
        return Status::Failed;
    };
    for (; m_next < m_commands.size(); finishCommand()) {
        const TourCommand& c = m_commands[m_next];
        const std::vector<float>& n = c.numbers;
        finger = c.finger - 1;
        // Asked here as well as in step(), so that commands without frames, such as down or gate,
        // also end when the host wants to stop.
        if (host.stopRequested()) {
            stop = true;
            return halt();
        }
        if (c.name == "wait") {
            const int total = framesFor(n[0]);
            // m_frames survives a pause: a wait of 60 frames with budgets of 25 takes 25, 25 and
            // 10, and the 15 left over go to the commands after it.
            while (m_frames < total)
                if (!step()) return halt();
        } else if (c.name == "tap") {
            if (!m_started) {
                // Without a frame to spend, the finger is not put down yet; the next call starts
                // the tap.
                if (frames <= 0) return Status::Running;
                input(viewTouchDown, n[0], n[1]);
                m_started = true;
                if (!step()) return halt();
            }
            input(viewTouchUp, n[0], n[1]);
        } else if (c.name == "down") {
            input(viewTouchDown, n[0], n[1]);
        } else if (c.name == "move") {
            input(viewTouchMove, n[0], n[1]);
        } else if (c.name == "up") {
            input(viewTouchUp, n[0], n[1]);
        } else if (c.name == "cancel") {
            viewTouchCancel(finger);
            host.afterInput();
        } else if (c.name == "drag") {
            const Vec2 a(n[0], n[1]), b(n[2], n[3]);
            // At least one frame, so that a drag of 0 s still moves to its end and the division
            // below is not by zero.
            const int total = std::max(1, framesFor(n[4]));
            if (!m_started) {
                if (frames <= 0) return Status::Running;
                input(viewTouchDown, a.x, a.y);
                m_started = true;
            }
            while (m_frames < total) {
                if (!step()) return halt();
                // The point comes from the frame count, not from the last point, so a pause does
                // not bend the path. From 0 to 100 in 30 frames, frame 15 gives 50 and frame 30
                // exactly 100.
                Vec2 p = a + (b - a) * (static_cast<float>(m_frames) / total);
                input(viewTouchMove, p.x, p.y);
            }
            input(viewTouchUp, b.x, b.y);
        } else if (c.name == "back") {
            keyDown(kKeyBack);
            host.afterInput();
            // Press and release go in with no frame between them.
            keyUp(kKeyBack);
            host.afterInput();
        } else if (c.name == "background") {
            host.background();
        } else if (c.name == "foreground") {
            host.foreground();
        } else if (c.name == "gate") {
            setGateAnswer(c.file == "pass");
        } else if (c.name == "question") {
            setQuestionShot(c.file);
        } else if (c.name == "lang") {
            setLanguage(c.file);
        } else if (c.name == "shot") {
            if (!host.shot(c.file)) {
                error = "line " + std::to_string(c.line) + ": cannot write " + printable(c.file);
                return Status::Failed;
            }
            // Returning skips the loop's own finishCommand(); without this call the next advance()
            // would take the same shot again.
            finishCommand();
            return Status::Shot;
        }
    }
    return Status::Done;
}

}  // namespace eng
