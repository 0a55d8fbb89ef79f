#include "engine/platform/LoopClock.hpp"

#include <gtest/gtest.h>

using eng::LoopClock;

namespace {

constexpr double kFrame = 0.125;  // exact in binary, so that frames are counted without rounding

// One turn of a loop: the frames due now, then the time it would wake
// (`quiet` frames after the next).
uint64_t turn(LoopClock& clock, double now, long quiet = 0) {
    bool resumed = false;
    const uint64_t due = clock.framesDue(now, resumed);
    clock.wakeAfter(quiet);
    return due;
}

}  // namespace

TEST(LoopClock, CountsWholeFramesHeldToTheClock) {
    LoopClock clock(kFrame, 10.0, true);
    EXPECT_EQ(turn(clock, 10.1), 0u);
    EXPECT_EQ(turn(clock, 10.125), 1u);
    // Frames slept through come at once, and none twice.
    EXPECT_EQ(turn(clock, 10.4), 2u);
    EXPECT_EQ(turn(clock, 10.45), 0u);
}

TEST(LoopClock, WakesAfterTheQuietFramesFromTheLastStepped) {
    LoopClock clock(kFrame, 5.0, true);
    EXPECT_EQ(turn(clock, 5.125), 1u);
    EXPECT_EQ(turn(clock, 5.3), 1u);
    EXPECT_DOUBLE_EQ(clock.wakeAfter(0), 5.375);
    EXPECT_DOUBLE_EQ(clock.wakeAfter(4), 5.875);
    // Woken on time after a sleep: the frames slept through, all at once.
    EXPECT_EQ(turn(clock, 5.875), 5u);
}

TEST(LoopClock, AStallIsMadeUpForOnlyUpToTheLongestCatchUp) {
    LoopClock clock(kFrame, 0.0, true);
    EXPECT_EQ(turn(clock, 0.125), 1u);  // the loop means to wake at 0.25
    // Woken 10 s late: only the longest catch-up and the frame due at the wake are stepped.
    EXPECT_EQ(turn(clock, 10.25), static_cast<uint64_t>(LoopClock::kLongestCatchUp / kFrame) + 1);
    // From there on time runs as before, from the new origin.
    EXPECT_EQ(turn(clock, 10.25 + kFrame), 1u);
}

TEST(LoopClock, TheTimeStoppedDoesNotCount) {
    LoopClock clock(kFrame, 0.0, true);
    EXPECT_EQ(turn(clock, 0.125), 1u);
    EXPECT_EQ(turn(clock, 0.4), 2u);
    clock.setAnimating(false);
    bool resumed = false;
    // An hour later: nothing is due at once, and the next frame one frame from now.
    EXPECT_EQ(clock.framesDue(3600.0, resumed), 0u);
    EXPECT_TRUE(resumed);
    clock.setAnimating(true);
    EXPECT_DOUBLE_EQ(clock.wakeAfter(0), 3600.125);
    EXPECT_EQ(clock.framesDue(3600.1, resumed), 0u);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(turn(clock, 3600.125), 1u);
}
