#pragma once
// What --script runs its tour on: 1/60 s steps, the application's background
// and foreground, screenshots of the frame, and the stop signals. With
// --skip-frames it composes only when the window's loop would and shoots
// the picture the window would show.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/FramePacer.hpp"
#include "engine/platform/Tour.hpp"

namespace eng {

class Application;

// The step of a headless run and of a tour.
constexpr float kHeadlessStep = 1.f / 60.f;

class ProgramTourHost : public TourHost {
public:
    ProgramTourHost(Application& app, bool skipFrames);
    void stepFrame() override;
    void afterInput() override;
    void background() override;
    void foreground() override;
    bool shot(const std::string& file) override;
    bool stopRequested() override;
    const std::string& lastShot() const { return m_lastShot; }

private:
    void look();

    Application& m_app;
    std::string m_lastShot;
    FramePacer m_pacer;
    bool m_skip;
    uint64_t m_frame = 0;
    uint64_t m_wakeFrame = 0;
};

// The largest script --script reads.
constexpr size_t kTourLimit = 16 * 1024 * 1024;
// The script named by --script, read (a stop signal ends the wait for a slow
// pipe or a FIFO at any moment) and parsed: 0, or the status the run ends
// with: 2 (said on stderr) when it cannot be read, is larger than
// kTourLimit or cannot be parsed, 128 + signal when a stop signal came.
int readTour(const std::string& script, std::vector<TourCommand>& commands);

}  // namespace eng
