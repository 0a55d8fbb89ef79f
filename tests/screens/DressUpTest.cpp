// The dress-up as a child plays it: thumbs that step the items on, the press
// lock and what falls through it, sparkle bursts, and the choices carried
// into the next dress-up and the photo shoot.
#include <gtest/gtest.h>

#include "activities/dressup/Dress_Up.hpp"
#include "activities/dressup/Photo_View.hpp"
#include "app/Globals.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "support/ScreenHarness.hpp"

using namespace eng;

namespace {

// Drives the dress-up scene with simulated taps and checks the result in three places: the global
// item counters, the sprites on show, and the traced sound and log lines. A test opens the scene,
// presses thumbs through their world position, and steps time so that press locks and bursts run
// out. The counters outlive a scene, so one test can follow a choice into the next screen, while a
// test that reopens the scene for a fresh case has to reset them first.
class DressUp : public ScreenTest {
protected:
    // Lines are cleared after the scene is shown, so later sound and log checks don't count what
    // opening it produced.
    Dress_Up* open() {
        show(Dress_Up::createScene());
        clearLines();
        return du();
    }
    Dress_Up* du() { return screen<Dress_Up>(); }
    void press(Node* node) {
        Vec2 p = worldCentre(node);
        tap(p.x, p.y);
    }
    // Bursts in the scene layer, oldest first.
    std::vector<ParticleSystem*> bursts() {
        std::vector<ParticleSystem*> found;
        for (Node* n : du()->getChildren())
            if (auto* p = dynamic_cast<ParticleSystem*>(n)) found.push_back(p);
        return found;
    }
};

// One row per item. The thumb getter and the worn sprite are member pointers, so they are resolved
// against whichever scene is open at the time, while count points straight at the global counter.
struct ItemCase {
    const char* name;
    Sprite* (Dress_Up::*thumb)() const;
    Sprite* Character::*worn;
    int32_t* count;
    const char* pattern;
    Vec2 burst;
};

}  // namespace

TEST_F(DressUp, EachThumbCyclesItsItemThroughSixVariants) {
    const ItemCase cases[] = {
        {"dress", &Dress_Up::dressThumb, &Character::dress, &Dress_count, "Dress_%d.png", {384, 462}},
        {"crown", &Dress_Up::crownThumb, &Character::crown, &Crown_count, "Crown_%d.png", {378, 822}},
        {"purse", &Dress_Up::purseThumb, &Character::purse, &Purse_count, "purse_%d.png", {502, 450}},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting before open() matters because the scene dresses the character from the
        // counters. It also puts the other two items back at 1, which the closing sum of 3 relies
        // on.
        resetGlobals();
        open();
        Sprite* worn = du()->character().*c.worn;
        EXPECT_EQ(worn->getFileName(), numberedName(c.pattern, 1));
        // Position and scale are taken before the first tap, as changing the picture must leave
        // both as they were.
        const Vec2 position = worn->getPosition();
        const float scaleX = worn->getScaleX(), scaleY = worn->getScaleY();
        for (int tap = 1; tap <= 6; ++tap) {
            clearLines();
            press((du()->*c.thumb)());
            // The counter starts at 1 and wraps after 6: tap 1 shows 2, tap 5 shows 6, and tap 6
            // gives 6 % 6 + 1 = 1.
            const int shown = tap % 6 + 1;
            EXPECT_EQ(*c.count, shown);
            EXPECT_EQ(worn->getFileName(), numberedName(c.pattern, shown));
            EXPECT_EQ(spritesShowing(numberedName(c.pattern, shown)).size(), 1u);
            EXPECT_EQ(worn->getPosition(), position);
            EXPECT_FLOAT_EQ(worn->getScaleX(), scaleX);
            EXPECT_FLOAT_EQ(worn->getScaleY(), scaleY);
            EXPECT_EQ(countTraced("effect-play btn_click.mp3 id="), 1);
            EXPECT_EQ(countTraced("effect-play dianti2.mp3 id="), 1);
            ASSERT_FALSE(bursts().empty());
            // Bursts from earlier taps can still be alive, so only the last one belongs to this
            // tap.
            ParticleSystem* burst = bursts().back();
            EXPECT_EQ(burst->getFileName(), "ToolCompleteParticle.plist");
            EXPECT_EQ(burst->getPosition(), c.burst);
            EXPECT_EQ(burst->getLocalZOrder(), 10);
            // Waits out the press lock; without it the next tap on this thumb would be ignored.
            step(0.45);
        }
        // The other two items are untouched.
        EXPECT_EQ(Dress_count + Crown_count + Purse_count, 3);
    }
}

TEST_F(DressUp, ThePressLocksAThumbAndATapFallsThroughToTheNextThumbUnderIt) {
    open();
    Sprite* dressThumb = du()->dressThumb();
    press(dressThumb);
    ASSERT_EQ(Dress_count, 2);
    clearLines();
    step(0.3);
    press(dressThumb);  // still pressing: nothing at all
    EXPECT_EQ(Dress_count, 2);
    EXPECT_EQ(countTraced("effect-play"), 0);
    // The one burst is from the first press; the ignored press added none.
    EXPECT_EQ(bursts().size(), 1u);
    step(0.15);
    press(dressThumb);
    EXPECT_EQ(Dress_count, 3);

    // With the crown thumb laid half over the dress thumb, a second tap in the
    // overlap while the dress thumb presses goes to the crown, a third to the purse.
    step(0.5);
    const Vec2 d = dressThumb->getPosition();
    du()->crownThumb()->setPosition(d.x + 40, d.y);
    du()->purseThumb()->setPosition(d.x + 20, d.y);
    // This point is 30 from the dress thumb's centre and 10 from each of the other two, so all
    // three thumbs lie under it.
    const Vec2 overlap(d.x + 30, d.y);
    clearLines();
    tap(overlap.x, overlap.y);
    EXPECT_EQ(Dress_count, 4);
    EXPECT_EQ(Crown_count, 1);
    // The gaps between the four taps add up to 0.3, short enough that the dress thumb is still
    // locked at the last one.
    step(0.1);
    tap(overlap.x, overlap.y);
    EXPECT_EQ(Dress_count, 4);
    EXPECT_EQ(Crown_count, 2);
    EXPECT_EQ(Purse_count, 1);
    step(0.1);
    tap(overlap.x, overlap.y);
    EXPECT_EQ(Purse_count, 2);
    step(0.1);
    tap(overlap.x, overlap.y);  // all three are pressing
    // 4 + 2 + 2 = 8, so the fourth tap changed nothing.
    EXPECT_EQ(Dress_count + Crown_count + Purse_count, 8);
    EXPECT_EQ(countTraced("effect-play btn_click.mp3"), 3);
}

TEST_F(DressUp, ATapBesideTheThumbsIsClaimedButChangesNothing) {
    open();
    // The last point is where the dress burst appears, so tapping there must not change the dress.
    for (Vec2 p : {Vec2(384, 300), Vec2(50, 122), Vec2(384, 462)}) {
        clearLines();
        tap(p.x, p.y);
        EXPECT_EQ(countTraced("effect-play"), 0);
        // The release reaches the scene only when the touch was claimed.
        char line[40];
        std::snprintf(line, sizeof line, "Vec2(%0.2f,%0.2f)", p.x, p.y);
        EXPECT_TRUE(logged(line)) << line;
    }
    EXPECT_EQ(Dress_count + Crown_count + Purse_count, 3);
    EXPECT_TRUE(bursts().empty());
}

TEST_F(DressUp, FinishedSparkleBurstsLeaveTheScene) {
    open();
    // Counted before any press, so the final comparison also catches leftovers that are not
    // particle systems.
    const size_t children = du()->getChildrenCount();
    press(du()->dressThumb());
    press(du()->crownThumb());
    press(du()->purseThumb());
    EXPECT_EQ(bursts().size(), 3u);
    step(0.45);
    press(du()->dressThumb());
    // The first three bursts outlast the 0.45 step, so the new one makes four.
    EXPECT_EQ(bursts().size(), 4u);
    step(2.0);
    EXPECT_TRUE(bursts().empty());
    EXPECT_EQ(du()->getChildrenCount(), children);
}

TEST_F(DressUp, OnATallScreenTheThumbsAnswerWhereTheyAreDrawn) {
    setFrame(1080, 1920);
    open();
    for (Sprite* thumb : {du()->dressThumb(), du()->crownThumb(), du()->purseThumb()}) {
        press(thumb);
        step(0.45);
    }
    EXPECT_EQ(Dress_count, 2);
    EXPECT_EQ(Crown_count, 2);
    EXPECT_EQ(Purse_count, 2);
}

TEST_F(DressUp, TheChoicesCarryIntoTheNextDressUpAndThePhotoShoot) {
    open();
    EXPECT_EQ(spritesShowing("Dress_1.png").size(), 1u);
    EXPECT_EQ(spritesShowing("Crown_1.png").size(), 1u);
    EXPECT_EQ(spritesShowing("purse_1.png").size(), 1u);
    // Each press is followed by a step past the lock, so every one counts: from 1, three presses
    // give dress 4, one gives crown 2 and five give purse 6.
    auto pressTimes = [this](Sprite* (Dress_Up::*thumb)() const, int times) {
        for (int i = 0; i < times; ++i) {
            press((du()->*thumb)());
            step(0.45);
        }
    };
    pressTimes(&Dress_Up::dressThumb, 3);
    pressTimes(&Dress_Up::crownThumb, 1);
    pressTimes(&Dress_Up::purseThumb, 5);
    back();
    step(1.0);
    ASSERT_EQ(runningScreen(), "Main_Level_1");

    // The counters are not reset between these screens, so both must show the choices made above.
    for (Scene* (*next)() : {&Dress_Up::createScene, &Photo_View::createScene}) {
        show(next());
        SCOPED_TRACE(runningScreen());
        for (const char* picture : {"Dress_4.png", "Crown_2.png", "purse_6.png"})
            EXPECT_EQ(spritesShowing(picture).size(), 1u) << picture;
        // The starting pictures must be gone too, or a screen could show the defaults alongside
        // the choices.
        for (const char* picture : {"Dress_1.png", "Crown_1.png", "purse_1.png"})
            EXPECT_TRUE(spritesShowing(picture).empty()) << picture;
    }
    // Photo_View comes last in the loop, so it is still the running screen here.
    Photo_View* pv = screen<Photo_View>();
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(pv->character().dress->getParent(), pv->characterLayer());
    EXPECT_EQ(pv->character().purse->getFileName(), "purse_6.png");
}
