/*
 * Sets the global settings directly and checks what the volume functions and the reset make of
 * them. The settings outlive a test, so the fixture resets them after each one. Volumes follow the
 * settings as they stand at the call, so a case just assigns and reads back.
 */
#include "app/Globals.hpp"

#include <gtest/gtest.h>

namespace {

struct VolumeCase {
    int32_t percent;
    bool muted;
    float music;    // what the mixer gets for the music
    float effects;  // and for the effects
};

class Globals : public ::testing::Test {
protected:
    void TearDown() override { resetGlobals(); }
};

}  // namespace

TEST_F(Globals, TheMixerGetsTheSwitchTimesTheGrownUpsLevelTimesTheKindsLevel) {
    // Music is percent / 100 times 0.35, effects percent / 100 times 1: at 50 that gives 0.175 and
    // 0.5. At 250 the level counts as 100, at -20 as 0.
    const VolumeCase cases[] = {
        {100, false, 0.35f, 1.f}, {50, false, 0.175f, 0.5f}, {5, false, 0.0175f, 0.05f}, {0, false, 0.f, 0.f},
        {100, true, 0.f, 0.f},    {50, true, 0.f, 0.f},
        // Levels outside 0..100 (never set by the corner) are held to it.
        {250, false, 0.35f, 1.f}, {-20, false, 0.f, 0.f},
    };
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.percent << "% " << (c.muted ? "muted" : "on"));
        musicVolumePercent = effectsVolumePercent = c.percent;
        // True means off in both switches, despite the names.
        isMusicOnOff = isSoundOnOff = c.muted;
        EXPECT_FLOAT_EQ(musicVolume(), c.music);
        EXPECT_FLOAT_EQ(effectsVolume(), c.effects);
    }
    // Each switch mutes its own kind only.
    musicVolumePercent = effectsVolumePercent = 100;
    isMusicOnOff = true;
    isSoundOnOff = false;
    EXPECT_FLOAT_EQ(musicVolume(), 0.f);
    EXPECT_FLOAT_EQ(effectsVolume(), 1.f);
}

TEST_F(Globals, ResetPutsEveryLevelAndCounterBackToItsStart) {
    Memory_Img = 12;
    Color_No = 7;
    Dress_count = Crown_count = Purse_count = 6;
    isIphone5 = isSoundOnOff = isMusicOnOff = true;
    iphonePos = 167;
    musicVolumePercent = effectsVolumePercent = 35;
    playLimitMinutes = 45;
    resetGlobals();
    EXPECT_EQ(Memory_Img, 4);
    EXPECT_EQ(Color_No, 1);
    // Only the sum is checked: 18 before the reset, 3 after.
    EXPECT_EQ(Dress_count + Crown_count + Purse_count, 3);
    EXPECT_FALSE(isIphone5 || isSoundOnOff || isMusicOnOff);
    EXPECT_EQ(iphonePos, 0);
    EXPECT_EQ(musicVolumePercent, 100);
    EXPECT_EQ(effectsVolumePercent, 100);
    EXPECT_EQ(playLimitMinutes, 0);
}
