// The magic picture: rubbing the cover away up the wand, counting the
// check-points, completing at 90 and moving on to the next picture.
#include <gtest/gtest.h>

#include <string>

#include "activities/drawing/Magic_Draw.hpp"
#include "engine/base/Random.hpp"
#include "support/ScreenHarness.hpp"

using namespace eng;

namespace {

int alphaAt(const Image& img, float x, float y) {
    const int px = static_cast<int>(x), py = img.height - 1 - static_cast<int>(y);
    return img.rgba[(static_cast<size_t>(py) * img.width + px) * 4 + 3];
}

class Magic : public ScreenTest {
protected:
    Magic_Draw* open() {
        show(Magic_Draw::createScene());
        clearLines();
        return magic();
    }
    Magic_Draw* magic() { return screen<Magic_Draw>(); }
    Image cover() { return magic()->coverTexture()->readImage(); }
    // Where the finger goes for the probe to sit on check-point n.
    Vec2 fingerFor(int n) {
        const Vec2 p = magic()->checkPoint(n)->getPosition();
        return p - Vec2(Magic_Draw::kRubOffset, Magic_Draw::kRubOffset);
    }
    // A short touch whose one stamp and probe land on check-point n alone.
    void rubOnly(int n) {
        const Vec2 f = fingerFor(n);
        down(f.x + 0.5f, f.y);
        frame();
        move(f.x, f.y);
        frame();
        up(f.x, f.y);
    }
    int imgNoLines() const {
        int n = 0;
        for (const std::string& line : logLines) n += line.rfind("Img_no ", 0) == 0;
        return n;
    }
};

}  // namespace

TEST_F(Magic, BuildsARandomPictureUnderItsCoverAndAGridOfCheckPoints) {
    std::string seen;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        seedRandom(seed);
        open();
        const std::string main = magic()->picture()->getFileName();
        const std::string number = main.substr(std::string("Magic_Main_").size());
        EXPECT_EQ(magic()->coverPicture()->getFileName(), "Magic_Top_" + number);
        const int n = std::stoi(number);
        EXPECT_TRUE(n >= 1 && n <= 10) << main;
        seen += number;
    }
    EXPECT_NE(seen.substr(0, 5), seen.substr(5, 5));  // not one picture for every seed

    open();
    EXPECT_FALSE(magic()->coverPicture()->isVisible());
    const Image c = cover();
    EXPECT_EQ(alphaAt(c, 384, 512), 255);  // the cover lives in the texture now
    EXPECT_EQ(alphaAt(c, 100, 512), 0);
    const Size size = magic()->picture()->getContentSize();
    const float x0 = 384 - size.width / 2 + 25, y0 = 512 - size.height / 2 + 25;
    for (int n : {1, 2, 10, 11, 55, 100}) {
        const Vec2 p = magic()->checkPoint(n)->getPosition();
        EXPECT_FLOAT_EQ(p.x, x0 + 45 * ((n - 1) % 10)) << n;
        EXPECT_FLOAT_EQ(p.y, y0 + 45 * ((n - 1) / 10)) << n;
        EXPECT_FLOAT_EQ(magic()->checkPoint(n)->getScaleX(), 0.9f);
    }
    EXPECT_LT(magic()->wand()->getPositionY(), 0.f);  // waiting below the screen
    EXPECT_EQ(magic()->revealedCount(), 0);
}

TEST_F(Magic, RubbingClearsTheCoverUpTheWandFromAnywhere) {
    open();
    // Starting beside the picture: there is no hit test.
    const float y = 300;
    down(60, y);
    for (float x = 120; x <= 420; x += 60) {
        frame();
        move(x, y);
    }
    EXPECT_EQ(countTraced("effect-play towel RUB.mp3"), 1);
    EXPECT_EQ(countTraced("loop=1"), 1);
    const Vec2 wand = magic()->wand()->getPosition();
    EXPECT_NEAR(wand.x, 361, 0.01);  // the last stamp, one unit short of the previous point
    EXPECT_FLOAT_EQ(wand.y, y);
    EXPECT_EQ(magic()->probe()->getPosition(), wand + Vec2(150, 150));

    const Image c = cover();
    for (float x = 270; x <= 560; x += 10) EXPECT_EQ(alphaAt(c, x, y + 150), 0) << x;
    EXPECT_EQ(alphaAt(c, 400, y + 150 + 40), 255);
    EXPECT_EQ(alphaAt(c, 300, y + 5), 255);  // under the finger the cover stays
    // One scan per move, with the probe at that move's last stamp: its box
    // (y 435..465) meets the row at 444.5 at 2 + 1 + 2 + 1 + 1 + 2 columns.
    EXPECT_EQ(magic()->revealedCount(), 9);
    EXPECT_EQ(imgNoLines(), 6);
    EXPECT_TRUE(logged("Img_no 9"));

    clearLines();
    up(420, y);
    EXPECT_EQ(countTraced("effect-stop-all"), 1);
    EXPECT_TRUE(logged("Vec2(420.00,300.00)"));
    EXPECT_LT(magic()->wand()->getPositionX(), -400.f);
    // Each new touch starts the rub sound again with its first move.
    down(100, 250);
    frame();
    move(120, 250);
    frame();
    move(140, 250);
    EXPECT_EQ(countTraced("effect-play towel RUB.mp3"), 1);
    up(140, 250);
}

TEST_F(Magic, EightyNineCheckPointsDoNotCompleteTheNinetiethDoesAtOnce) {
    open();
    for (int n = 1; n <= 89; ++n) rubOnly(n);
    EXPECT_EQ(magic()->revealedCount(), 89);
    EXPECT_TRUE(magic()->isRubbingAllowed());
    EXPECT_EQ(countTraced("dianti2.mp3"), 0);
    EXPECT_EQ(alphaAt(cover(), 384, 700), 255);

    // The 90th in the middle of a stroke: complete before the finger lifts.
    const Vec2 f = fingerFor(90);
    clearLines();
    down(f.x + 100, f.y);
    frame();
    move(f.x + 0.5f, f.y);  // its probe ends near the start, short of the point
    EXPECT_EQ(magic()->revealedCount(), 89);
    frame();
    move(f.x, f.y);
    EXPECT_EQ(magic()->revealedCount(), Magic_Draw::kComplete);
    EXPECT_TRUE(logged("Img_no 90"));
    EXPECT_EQ(countTraced("effect-stop-all"), 1);
    EXPECT_EQ(countTraced("effect-play dianti2.mp3 id="), 1);
    EXPECT_FALSE(magic()->isRubbingAllowed());
    EXPECT_LT(magic()->wand()->getPositionX(), -400.f);
    const Image c = cover();
    for (float x = 200; x <= 560; x += 40) EXPECT_EQ(alphaAt(c, x, 600), 0) << x;
    EXPECT_GT(magic()->picture()->getNumberOfRunningActions(), 0u);

    // Neither rub nor count any more, in this touch or the next.
    clearLines();
    for (float x = f.x - 45; x > 40; x -= 45) {
        frame();
        move(x, f.y);
    }
    up(60, f.y);
    down(200, 300);
    frame();
    move(260, 300);
    frame();
    up(260, 300);
    EXPECT_EQ(imgNoLines(), 0);
    EXPECT_EQ(countTraced("towel RUB.mp3"), 0);
    EXPECT_EQ(magic()->revealedCount(), Magic_Draw::kComplete);
    EXPECT_LT(magic()->wand()->getPositionX(), -400.f);
}

TEST_F(Magic, LiftingStopsEverySoundTheChimeIncluded) {
    open();
    for (int n = 1; n <= 89; ++n) rubOnly(n);
    const Vec2 f = fingerFor(90);
    down(f.x + 0.5f, f.y);
    frame();
    move(f.x, f.y);
    ASSERT_EQ(countTraced("effect-play dianti2.mp3"), 1);
    clearLines();
    up(f.x, f.y);
    EXPECT_EQ(countTraced("effect-stop-all"), 1);
}

// A rub the system takes away ends the stroke as a lift does (the wand goes,
// the rub sound stops), but it is no lift: nothing is logged.
TEST_F(Magic, ACancelledRubEndsTheStroke) {
    open();
    down(300, 300);
    frame();
    move(320, 310);
    ASSERT_EQ(countTraced("effect-play towel RUB.mp3"), 1);
    clearLines();
    cancel();
    EXPECT_EQ(countTraced("effect-stop-all"), 1);
    EXPECT_LT(magic()->wand()->getPositionX(), -400.f);
    EXPECT_TRUE(logLines.empty());
    // The next stroke rubs with its sound again.
    down(300, 300);
    frame();
    move(320, 310);
    EXPECT_EQ(countTraced("effect-play towel RUB.mp3"), 1);
}

TEST_F(Magic, TheNextPictureFollowsOnePointThreeSecondsAfterCompletion) {
    open();
    for (int n = 1; n <= 89; ++n) rubOnly(n);
    Magic_Draw* old = magic();
    clearLines();
    rubOnly(90);
    ASSERT_EQ(magic()->revealedCount(), Magic_Draw::kComplete);
    step(0.3);
    EXPECT_NEAR(magic()->picture()->getScaleX(), 0.8f, 0.02f);
    step(0.95);
    EXPECT_EQ(magic(), old);
    EXPECT_EQ(countTraced("scene Magic_Draw"), 0);
    step(0.1);
    EXPECT_EQ(countTraced("scene Magic_Draw"), 1);
    step(0.45);
    ASSERT_NE(magic(), nullptr);
    EXPECT_NE(magic(), old);
    EXPECT_EQ(magic()->revealedCount(), 0);
    EXPECT_EQ(alphaAt(cover(), 384, 512), 255);
}

TEST_F(Magic, OnATallScreenTheWandStaysAtTheFinger) {
    setFrame(640, 1136);
    open();
    down(150, 250);
    frame();
    move(150.5f, 250);
    frame();
    // The wand's tip point, where it rubs, is where the finger is plus the offset on screen.
    const Vec2 wandOnScreen = magic()->convertToWorldSpace(magic()->wand()->getPosition());
    EXPECT_NEAR(wandOnScreen.x, 150.5f, 0.05f);
    EXPECT_NEAR(wandOnScreen.y, 250.f, 0.05f);
    const Vec2 rubbed = magic()->probe()->getPosition();
    EXPECT_LT(alphaAt(cover(), rubbed.x, rubbed.y), 16);  // one stamp: nearly clear
    up(150.5f, 250);
}
