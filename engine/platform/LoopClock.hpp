#pragma once
// The clock of a loop that steps engine time in whole frames held to the
// time of day (the window's and the browser's play): which frames are due,
// what a stall or a stop does to them, and when the loop next wakes.
// Times are in seconds of whatever clock the loop reads.
#include <cstdint>

namespace eng {

struct WindowNeeds;

class LoopClock {
public:
    // A stall longer than this (a debugger, a slow disk, a hidden tab) is
    // not made up for: the game must not be flung forward.
    static constexpr double kLongestCatchUp = 0.25;

    // Engine frame 0 begins at `now`.
    LoopClock(double frameSeconds, double now, bool animating);

    double frameSeconds() const { return m_frame; }
    // While animating: how many frames are due by `now` (the frames slept
    // through, then the one due now); they count as stepped. Back from a
    // stop, the time stopped does not count and `resumed` is set.
    uint64_t framesDue(double now, bool& resumed);
    // Whether the director animates after this turn's steps.
    void setAnimating(bool animating) { m_wasAnimating = animating; }
    // A loop's turn: the director, while it animates, steps through the
    // frames due by `now`; what was stepped is to be composed, and after a
    // stop presented as well.
    void stepDirector(double now, WindowNeeds& needs);
    // The loop sleeps through `quietFrames` frames after the next one; the
    // time it wakes, which framesDue also measures a stall from.
    double wakeAfter(long quietFrames);

private:
    double m_frame;
    double m_origin;  // when engine frame 0 began
    uint64_t m_stepped = 0;
    double m_wakeAt;
    bool m_wasAnimating;
};

}  // namespace eng
