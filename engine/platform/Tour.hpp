#pragma once
// Tour scripts: one command per line, driving the real program headless.
//   wait S | tap X Y | down X Y | move X Y | up X Y | drag X1 Y1 X2 Y2 S |
//   back | background | foreground | shot FILE | gate pass|stay |
//   question FILE | lang CODE
//   finger N down X Y | finger N move X Y | finger N up X Y | finger N cancel
//                                                    (# starts a comment)
// X and Y are world coordinates (design units, origin bottom left). The
// one-finger commands are finger 1; fingers run from 1 to 10. gate answers
// the grown-up questions that follow (engine/platform/GateAnswer.hpp);
// question draws the next one into a file as the desktop's box shows it;
// lang puts the grown-ups' words that follow in a language of the catalogue.
#include <string>
#include <vector>

namespace eng {

struct TourCommand {
    int line = 0;
    // For "finger N down X Y": "down", with finger N.
    std::string name;
    int finger = 1;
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
    // Asked before every command and every frame; true ends the tour there.
    virtual bool stopRequested() { return false; }
};

// Runs the commands; returns false with a message when a command fails or
// the host asked to stop ("line N: stopped").
bool runTour(const std::vector<TourCommand>& commands, TourHost& host, std::string& error);

// Plays a tour in pieces, for a main loop that must hand control back
// between frames (a browser's). The host sees exactly the calls, in the same
// order, that runTour makes.
class TourPlayer {
public:
    enum class Status { Running, Shot, Done, Failed };

    explicit TourPlayer(std::vector<TourCommand> commands) : m_commands(std::move(commands)) {}
    // Goes on until `frames` more frames were stepped (Running), a shot was
    // written (Shot), the tour ended (Done) or a command failed (Failed,
    // with the message in error).
    Status advance(TourHost& host, int frames, std::string& error);
    bool done() const { return m_next >= m_commands.size(); }

private:
    void finishCommand();
    std::vector<TourCommand> m_commands;
    size_t m_next = 0;
    // Progress inside the current command: whether its finger is down and
    // how many of its frames were stepped.
    bool m_started = false;
    int m_frames = 0;
};

}  // namespace eng
