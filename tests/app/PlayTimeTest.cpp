/*
 * Runs the play limit on the real director, stepped by hand so that minutes of engine time need no
 * waiting. An empty scene registered as the good-night screen shows when the limit has struck. The
 * fixture stops the count and resets the globals after each test.
 */
#include "app/PlayTime.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/Globals.hpp"
#include "app/SceneTable.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"

using namespace eng;

namespace {

class Bedtime : public Scene {
public:
    static Scene* create() { return createAndInit<Bedtime>(); }
};

class PlayTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerScene(SceneId::GoodNight, &Bedtime::create);
        Director::getInstance()->reset();
        Director::getInstance()->runWithScene(Scene::create());
        Director::getInstance()->step(0.f);
    }
    void TearDown() override {
        PlayTime::stop();
        resetGlobals();
        Director::getInstance()->reset();
    }
    // Whole seconds of engine time in 1/60 s steps.
    static void play(int seconds) {
        for (int i = 0; i < seconds * 60; ++i) Director::getInstance()->step(1.f / 60.f);
    }
    // Goes by the scene's type, as the start scene is a plain Scene; no running scene gives false.
    static bool bedtime() { return dynamic_cast<Bedtime*>(Director::getInstance()->getRunningScene()) != nullptr; }
};

}  // namespace

TEST_F(PlayTimeTest, TheLimitEndsPlayAfterItsMinutesOfGameTimeAndNotBefore) {
    playLimitMinutes = 10;
    PlayTime::start();
    EXPECT_TRUE(PlayTime::isCounting());
    // 599 s, then 601 s: a second either side of 600 leaves room for rounding in the summed steps.
    play(10 * 60 - 1);
    EXPECT_FALSE(bedtime());
    play(2);
    EXPECT_TRUE(bedtime());
    EXPECT_FALSE(PlayTime::isCounting());
}

TEST_F(PlayTimeTest, StartingAgainCountsAfreshAndWithoutALimitNothingCounts) {
    playLimitMinutes = 1;
    PlayTime::start();
    play(50);
    PlayTime::start();  // "back to play" from the corner
    play(50);
    EXPECT_FALSE(bedtime());
    // 100 s have passed in all but only 50 since the restart; 11 more make 61, past the 60 s
    // limit.
    play(11);
    EXPECT_TRUE(bedtime());

    playLimitMinutes = 0;
    PlayTime::start();
    EXPECT_FALSE(PlayTime::isCounting());
    playLimitMinutes = 1;
    PlayTime::start();
    PlayTime::stop();
    EXPECT_FALSE(PlayTime::isCounting());
}
