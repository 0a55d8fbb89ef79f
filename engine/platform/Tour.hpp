#pragma once
// Tour scripts: one command per line, driving the real program headless.
//   wait S | tap X Y | down X Y | move X Y | up X Y | drag X1 Y1 X2 Y2 S |
//   back | background | foreground | shot FILE      (# starts a comment)
// X and Y are world coordinates (design units, origin bottom left).
#include <string>
#include <vector>

namespace eng {

struct TourCommand {
    int line = 0;
    std::string name;
    std::vector<float> numbers;
    std::string file;
};

// Parses the whole script first, so that a bad line stops the tour before it
// starts. On failure error names the line.
bool parseTour(const std::string& text, std::vector<TourCommand>& commands, std::string& error);

class TourHost {
public:
    virtual ~TourHost() = default;
    virtual void stepFrame() = 0;               // one 1/60 s step
    virtual void afterInput() {}                // a touch or key went in
    virtual void background() = 0;
    virtual void foreground() = 0;
    virtual bool shot(const std::string& file) = 0;
};

// Runs the commands; returns false with a message when a command fails.
bool runTour(const std::vector<TourCommand>& commands, TourHost& host, std::string& error);

}  // namespace eng
