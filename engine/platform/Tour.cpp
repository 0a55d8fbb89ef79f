#include "engine/platform/Tour.hpp"

#include <cmath>
#include <sstream>

#include "engine/core/Director.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/platform/Input.hpp"

namespace eng {
namespace {

struct Shape {
    const char* name;
    int numbers;
    bool file;
};

const Shape kShapes[] = {
    {"wait", 1, false}, {"tap", 2, false},  {"down", 2, false},       {"move", 2, false},
    {"up", 2, false},   {"drag", 5, false}, {"back", 0, false},       {"background", 0, false},
    {"foreground", 0, false}, {"shot", 0, true},
};

constexpr float kFrame = 1.f / 60.f;
// Points this far from the origin lie far outside any frame (the design area
// is at most 1024 units across); much larger ones overflow the view
// conversion to infinity.
constexpr float kFarOutside = 10000.f;
// One command may take up to a simulated day.
constexpr float kLongestTime = 86400.f;

Vec2 toView(float x, float y) { return Director::getInstance()->convertToUI(Vec2(x, y)); }

int framesFor(float seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

}  // namespace

bool parseTour(const std::string& text, std::vector<TourCommand>& commands, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        size_t hash = raw.find('#');
        std::string line = hash == std::string::npos ? raw : raw.substr(0, hash);
        std::istringstream words(line);
        std::string name;
        if (!(words >> name)) continue;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        const Shape* shape = nullptr;
        for (const Shape& s : kShapes)
            if (name == s.name) shape = &s;
        if (!shape) {
            error = where + "unknown command '" + name + "'";
            return false;
        }
        TourCommand cmd;
        cmd.line = lineNo;
        cmd.name = name;
        for (int i = 0; i < shape->numbers; ++i) {
            float v;
            if (!(words >> v) || !std::isfinite(v)) {
                error = where + "'" + name + "' needs " + std::to_string(shape->numbers) + " numbers";
                return false;
            }
            const bool isTime = (name == "wait" || name == "drag") && i == shape->numbers - 1;
            if (!isTime && std::fabs(v) > kFarOutside) {
                error = where + "a point far outside the frame";
                return false;
            }
            cmd.numbers.push_back(v);
        }
        if (shape->file && !(words >> cmd.file)) {
            error = where + "'" + name + "' needs a file name";
            return false;
        }
        std::string extra;
        if (words >> extra) {
            error = where + "unexpected '" + extra + "'";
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
    const TourCommand* current = nullptr;
    // False once the host asks to stop: the tour ends before its next frame.
    auto frame = [&host] {
        if (host.stopRequested()) return false;
        host.stepFrame();
        return true;
    };
    auto stopped = [&] {
        error = "line " + std::to_string(current->line) + ": stopped";
        return false;
    };
    for (const TourCommand& c : commands) {
        current = &c;
        if (host.stopRequested()) return stopped();
        const std::vector<float>& n = c.numbers;
        if (c.name == "wait") {
            for (int i = framesFor(n[0]); i > 0; --i)
                if (!frame()) return stopped();
        } else if (c.name == "tap") {
            viewTouchDown(0, toView(n[0], n[1]));
            if (!frame()) return stopped();
            viewTouchUp(0, toView(n[0], n[1]));
        } else if (c.name == "down") {
            viewTouchDown(0, toView(n[0], n[1]));
        } else if (c.name == "move") {
            viewTouchMove(0, toView(n[0], n[1]));
        } else if (c.name == "up") {
            viewTouchUp(0, toView(n[0], n[1]));
        } else if (c.name == "drag") {
            Vec2 a(n[0], n[1]), b(n[2], n[3]);
            int frames = std::max(1, framesFor(n[4]));
            viewTouchDown(0, toView(a.x, a.y));
            for (int i = 1; i <= frames; ++i) {
                if (!frame()) return stopped();
                float t = static_cast<float>(i) / frames;
                Vec2 p = a + (b - a) * t;
                viewTouchMove(0, toView(p.x, p.y));
            }
            viewTouchUp(0, toView(b.x, b.y));
        } else if (c.name == "back") {
            keyDown(kKeyBack);
            keyUp(kKeyBack);
        } else if (c.name == "background") {
            host.background();
        } else if (c.name == "foreground") {
            host.foreground();
        } else if (c.name == "shot") {
            if (!host.shot(c.file)) {
                error = "line " + std::to_string(c.line) + ": cannot write " + c.file;
                return false;
            }
        }
    }
    return true;
}

}  // namespace eng
