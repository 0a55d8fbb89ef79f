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
        const Shape* shape = nullptr;
        for (const Shape& s : kShapes)
            if (name == s.name) shape = &s;
        if (!shape) {
            error = "line " + std::to_string(lineNo) + ": unknown command '" + name + "'";
            return false;
        }
        TourCommand cmd;
        cmd.line = lineNo;
        cmd.name = name;
        for (int i = 0; i < shape->numbers; ++i) {
            float v;
            if (!(words >> v)) {
                error = "line " + std::to_string(lineNo) + ": '" + name + "' needs " +
                        std::to_string(shape->numbers) + " numbers";
                return false;
            }
            cmd.numbers.push_back(v);
        }
        if (shape->file && !(words >> cmd.file)) {
            error = "line " + std::to_string(lineNo) + ": '" + name + "' needs a file name";
            return false;
        }
        std::string extra;
        if (words >> extra) {
            error = "line " + std::to_string(lineNo) + ": unexpected '" + extra + "'";
            return false;
        }
        if ((name == "wait" || name == "drag") && cmd.numbers.back() < 0) {
            error = "line " + std::to_string(lineNo) + ": negative time";
            return false;
        }
        commands.push_back(cmd);
    }
    return true;
}

bool runTour(const std::vector<TourCommand>& commands, TourHost& host, std::string& error) {
    auto touch = [&host](void (*event)(int, const Vec2&), float x, float y) {
        event(0, toView(x, y));
        host.afterInput();
    };
    for (const TourCommand& c : commands) {
        const std::vector<float>& n = c.numbers;
        if (c.name == "wait") {
            for (int i = framesFor(n[0]); i > 0; --i) host.stepFrame();
        } else if (c.name == "tap") {
            touch(viewTouchDown, n[0], n[1]);
            host.stepFrame();
            touch(viewTouchUp, n[0], n[1]);
        } else if (c.name == "down") {
            touch(viewTouchDown, n[0], n[1]);
        } else if (c.name == "move") {
            touch(viewTouchMove, n[0], n[1]);
        } else if (c.name == "up") {
            touch(viewTouchUp, n[0], n[1]);
        } else if (c.name == "drag") {
            Vec2 a(n[0], n[1]), b(n[2], n[3]);
            int frames = std::max(1, framesFor(n[4]));
            touch(viewTouchDown, a.x, a.y);
            for (int i = 1; i <= frames; ++i) {
                host.stepFrame();
                float t = static_cast<float>(i) / frames;
                Vec2 p = a + (b - a) * t;
                touch(viewTouchMove, p.x, p.y);
            }
            touch(viewTouchUp, b.x, b.y);
        } else if (c.name == "back") {
            keyDown(kKeyBack);
            host.afterInput();
            keyUp(kKeyBack);
            host.afterInput();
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
