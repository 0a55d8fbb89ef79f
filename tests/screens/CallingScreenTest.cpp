// The call screen's timeline as a child lives it, the sound action's
// start/stop semantics inside sequences and repeats, and what a ringing
// frame asks of the rasteriser.
#include <gtest/gtest.h>

#include <algorithm>

#include "activities/calls/Calling_Screen.hpp"
#include "app/SoundAction.hpp"
#include "engine/platform/FramePacer.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/RenderTexture.hpp"
#include "engine/widgets/MenuItemImage.hpp"
#include "shell/SettingPanel.hpp"
#include "engine/time/Actions.hpp"
#include "support/ScreenHarness.hpp"

using namespace eng;

namespace {

// Shared helpers for the call screen tests. Each test opens the screen, drives it with taps and
// simulated time, then reads the widgets and the traced sound lines. Sounds are judged purely by
// those trace lines, so a renamed effect file or a changed trace format breaks the counts below.
class Calling : public ScreenTest {
protected:
    // Clearing the lines after the scene is shown drops whatever opening it traced, so the counts
    // start at zero for the test's own actions.
    Calling_Screen* open() {
        show(Calling_Screen::createScene());
        clearLines();
        return screen<Calling_Screen>();
    }
    // Looked up again on each call instead of being kept, so it refers to the screen running at
    // that moment.
    Calling_Screen* cs() { return screen<Calling_Screen>(); }
    // Taps at the node's position within its parent, with no conversion. That works for nodes
    // whose parent coordinates match the screen's; nested or scrolled nodes need worldCentre, as
    // used for the settings panel below.
    void press(Node* node) {
        Vec2 p = node->getPosition();
        tap(p.x, p.y);
    }
    void dial(int key) { press(cs()->dialKey(key)); }
    // The same layer serves both states, so the caller text has to tell them apart: the longer
    // wording while it rings, the bare name once the call is on.
    bool ringing() { return cs()->callLayer()->isVisible() && cs()->callerName()->getString() == "Princess is calling"; }
    bool inCall() { return cs()->callLayer()->isVisible() && cs()->callerName()->getString() == "Princess"; }
};

}  // namespace

TEST_F(Calling, DialPadFollowsTheCursorRule) {
    open();
    const float w = cs()->dialKey(1)->getContentSize().width;
    for (int i = 1; i <= 12; ++i) {
        // Keys count from 1, three to a row. Key 5 gives row 1 and col 1, so it stands at x = 235
        // + (w + 25) and y = 660 - (w + 10). The key's width sets the vertical pitch too.
        int row = (i - 1) / 3, col = (i - 1) % 3;
        EXPECT_FLOAT_EQ(cs()->dialKey(i)->getPositionX(), 235 + col * (w + 25)) << i;
        EXPECT_FLOAT_EQ(cs()->dialKey(i)->getPositionY(), 660 - row * (w + 10)) << i;
        // Key 11 is the zero key and carries tag 0; the others carry their own index, so 10 and 12
        // stand for the two symbol keys.
        EXPECT_EQ(cs()->dialKey(i)->getTag(), i == 11 ? 0 : i);
    }
}

TEST_F(Calling, RingsEveryTwentySecondsWhenLeftAlone) {
    open();
    // The checks straddle each change: 9.9 s is just before the ring due at 10 s, and 0.2 s more
    // is just after it.
    step(9.9);
    EXPECT_FALSE(cs()->callLayer()->isVisible());
    step(0.2);
    EXPECT_TRUE(ringing());
    EXPECT_EQ(countTraced("effect-play princess_Calling.mp3"), 1);
    step(0.1);
    EXPECT_NE(cs()->contentLayer()->getRotation(), 0.f);  // the phone rocks
    EXPECT_FLOAT_EQ(cs()->answerButton()->getPositionX(), 384 + 50);
    EXPECT_FLOAT_EQ(cs()->rejectButton()->getPositionX(), 384 - 50);
    // Now 20.05 s after opening, so the ring has been given up after 10 s. Another 10 s of quiet
    // puts the next ring at 30 s, which makes the period 20 s.
    step(9.85);
    EXPECT_FALSE(cs()->callLayer()->isVisible());
    EXPECT_EQ(cs()->contentLayer()->getRotation(), 0.f);
    // Giving up the ring silences everything at once, so the trace holds a stop-all and not a stop
    // for one sound id.
    EXPECT_EQ(countTraced("effect-stop-all"), 1);
    step(9.9);
    EXPECT_FALSE(cs()->callLayer()->isVisible());
    step(0.2);
    EXPECT_TRUE(ringing());
    EXPECT_EQ(countTraced("effect-play princess_Calling.mp3"), 2);
}

TEST_F(Calling, DiallingAndCallingOut) {
    open();
    clearLines();
    press(cs()->callButton());  // nothing dialled: silent
    EXPECT_EQ(countTraced("effect-play"), 0);
    EXPECT_FALSE(cs()->callLayer()->isVisible());

    dial(1);
    dial(2);
    dial(10);
    dial(11);
    dial(12);
    // Key 10 types '#', key 11 types '0' and key 12 types '*', so the order of the taps can be
    // read straight from the text.
    EXPECT_EQ(cs()->numberDisplay()->getString(), "12#0*");
    EXPECT_EQ(countTraced("effect-play button_Click.mp3"), 5);

    clearLines();
    // Calling out empties the number and starts two sounds together: the click-like
    // Call_Rec_Cut.mp3 and the ring-back calling.mp3, which lasts 2 s.
    press(cs()->callButton());
    EXPECT_EQ(cs()->numberDisplay()->getString(), "");
    EXPECT_TRUE(inCall());
    EXPECT_EQ(countTraced("effect-play Call_Rec_Cut.mp3"), 1);
    EXPECT_EQ(countTraced("effect-play calling.mp3"), 1);
    // Kept to show that the mouth holds still while the ring-back plays; it is compared again at
    // 1.9 s, before the voice starts.
    const std::string lipsAtStart = cs()->lips()->getFileName();
    step(1.9);
    EXPECT_EQ(countTraced("effect-play princess_Voice.mp3"), 0);
    EXPECT_EQ(cs()->lips()->getFileName(), lipsAtStart);
    step(0.2);
    EXPECT_EQ(countTraced("effect-play princess_Voice.mp3 id="), 1);
    EXPECT_EQ(countTraced("effect-stop id="), 1);  // the ring-back ends with its action
    step(0.5);
    EXPECT_NE(cs()->lips()->getFileName(), "Lips_1.png");  // the mouth moves from 2 s on
    // About 7.2 s into the call. The voice began at 2 s and repeats every 5 s, so its second start
    // was at 7 s. The two stops belong to the ring-back and the first voice.
    step(4.6);
    EXPECT_EQ(countTraced("effect-play princess_Voice.mp3"), 2);
    EXPECT_EQ(countTraced("effect-stop id="), 2);

    // No incoming call while talking, however long.
    step(30);
    // Over 37 s into the call, well past the point where the waiting screen would have rung, so
    // being in a call must hold the incoming timer off.
    EXPECT_TRUE(inCall());
    EXPECT_EQ(countTraced("princess_Calling.mp3"), 0);

    clearLines();
    press(cs()->rejectButton());
    EXPECT_FALSE(cs()->callLayer()->isVisible());
    EXPECT_EQ(countTraced("effect-stop-all"), 1);
    EXPECT_EQ(countTraced("effect-play chat.mp3"), 1);
    EXPECT_EQ(countTraced("effect-play Call_Rec_Cut.mp3"), 1);
    EXPECT_EQ(cs()->numberDisplay()->getString(), "");
    // Hanging up starts a new 10 s wait. At 11 s the ring is on and has 9 s to go, while a voice
    // loop left running would have restarted at least twice.
    step(11);
    EXPECT_EQ(countTraced("effect-play princess_Voice.mp3"), 0);  // the voice loop ended with the call
    step(0.);
    EXPECT_TRUE(ringing());
}

TEST_F(Calling, AnsweringLateInTheRingCancelsTheAutomaticReject) {
    open();
    dial(5);
    // This is 19.95 s after opening, a moment before the automatic reject at 20 s. If answering
    // left that reject pending, it would end the call almost at once.
    step(10.05 + 9.9);
    ASSERT_TRUE(ringing());
    clearLines();
    press(cs()->answerButton());
    EXPECT_TRUE(inCall());
    EXPECT_EQ(countTraced("effect-stop-all"), 1);
    EXPECT_EQ(countTraced("effect-play chat.mp3"), 1);
    EXPECT_EQ(countTraced("effect-play princess_Voice.mp3 id="), 1);
    // An answered call plays the voice as one looping effect, while a call out repeats a timed
    // sound. A loop=1 line therefore marks an answer, which the answer-button test below relies
    // on.
    EXPECT_EQ(countTraced("loop=1"), 1);
    // Answering shrinks the answer button to nothing, which also takes away its touch area.
    EXPECT_FLOAT_EQ(cs()->answerButton()->getScaleX(), 0.f);
    EXPECT_EQ(cs()->contentLayer()->getRotation(), 0.f);
    step(0.3);
    EXPECT_NE(cs()->lips()->getFileName(), "Lips_1.png");
    // Runs far past the moment when the ring would have been rejected; the call must still be on.
    step(30);
    EXPECT_TRUE(inCall());
    press(cs()->rejectButton());
    const std::string lastLips = cs()->lips()->getFileName();
    step(1);
    EXPECT_EQ(cs()->lips()->getFileName(), lastLips);  // the mouth stays as it was
    // An incoming call leaves the typed number alone, whereas calling out clears it.
    EXPECT_EQ(cs()->numberDisplay()->getString(), "5");  // digits survive the call
}

TEST_F(Calling, ThePadIsDeadWhileTheCallScreenShows) {
    open();
    step(10.1);
    ASSERT_TRUE(ringing());
    clearLines();
    // The pad lies beneath the visible call layer, so neither a digit nor the call button may act
    // or click.
    dial(1);
    press(cs()->callButton());
    EXPECT_EQ(countTraced("effect-play"), 0);
    EXPECT_EQ(cs()->numberDisplay()->getString(), "");
    press(cs()->rejectButton());
    EXPECT_FALSE(cs()->callLayer()->isVisible());
    EXPECT_EQ(countTraced("effect-play chat.mp3"), 1);
    // The wait starts over at the reject: silent at 9.9 s and ringing at 10.1 s, counted from the
    // press.
    step(9.9);
    EXPECT_FALSE(cs()->callLayer()->isVisible());
    step(0.2);
    EXPECT_TRUE(ringing());
}

TEST_F(Calling, OutsideRingingTheAnswerButtonHasNoArea) {
    open();
    dial(3);
    press(cs()->callButton());
    ASSERT_TRUE(inCall());
    clearLines();
    // Right on the shrunken answer button's centre, inside the reject button's box.
    tap(384 + 50, 200);
    EXPECT_FALSE(cs()->callLayer()->isVisible());
    // Answering would have started the looping voice. With no loop and a single stop-all, it was
    // the reject button that took the tap.
    EXPECT_EQ(countTraced("loop=1"), 0);
    EXPECT_EQ(countTraced("effect-stop-all"), 1);
}

TEST_F(Calling, SoundActionStopsOnlyWhenItsTimeIsOver) {
    open();
    Node* node = Node::create();
    cs()->addChild(node);
    clearLines();
    // A timed sound followed by one that repeats without end, the same shape as a call out: the
    // ring-back for 2 s, then the voice every 5 s.
    node->runAction(Sequence::create({SoundAction::create("calling.mp3", 2.f),
                                      Repeat::create(SoundAction::create("princess_Voice.mp3", 5.f), kRepeatForever)}));
    // One frame lets the action start, since the sound plays when the action begins running and
    // not when it is created.
    frame();
    EXPECT_EQ(countTraced("effect-play calling.mp3"), 1);
    step(2.0);
    EXPECT_EQ(countTraced("effect-stop id="), 1);
    EXPECT_EQ(countTraced("effect-play princess_Voice.mp3"), 1);
    // At 12 s the voice has started at 2, 7 and 12 s. The stops came at 2, 7 and 12 s as well: one
    // for the ring-back and two for finished voices.
    step(10.0);
    EXPECT_EQ(countTraced("effect-play princess_Voice.mp3"), 3);
    EXPECT_EQ(countTraced("effect-stop id="), 3);

    // Removed early: no stop, the sound plays on, the voice never starts.
    Node* other = Node::create();
    cs()->addChild(other);
    clearLines();
    other->runAction(Sequence::create({SoundAction::create("calling.mp3", 2.f),
                                       Repeat::create(SoundAction::create("princess_Voice.mp3", 5.f), kRepeatForever)}));
    step(1.0);
    // Taken off at 1 s, halfway through the first sound. The next 3 s run past its 2 s end, where
    // a stop or the voice would show up if anything were still running.
    other->stopAllActions();
    step(3.0);
    EXPECT_EQ(countTraced("effect-play calling.mp3"), 1);
    EXPECT_EQ(countTraced("effect-stop"), 0);
    EXPECT_EQ(countTraced("princess_Voice.mp3"), 0);
}

TEST_F(Calling, SoundActionCopiesKeepFileAndDuration) {
    SoundAction* a = SoundAction::create("calling.mp3", 2.f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getID(), 0u);
    // A sound has no backwards form, so reverse must hand back an equal copy just as clone does.
    for (SoundAction* copy : {a->clone(), a->reverse()}) {
        EXPECT_EQ(copy->getFileName(), "calling.mp3");
        EXPECT_FLOAT_EQ(copy->getDuration(), 2.f);
        EXPECT_NE(copy, a);
    }
    // A negative duration is refused at creation, so callers get null and not an action.
    EXPECT_EQ(SoundAction::create("calling.mp3", -1.f), nullptr);
}

namespace {

// Effects started after the last stop-all, other than the leaving click.
std::vector<std::string> playsAfterStopAll(const std::vector<std::string>& trace, const std::string& click) {
    std::vector<std::string> plays;
    for (const std::string& line : trace) {
        // Each stop-all empties the list, so what remains came after the last one. For play A,
        // stop-all, play click, play B the result is just B. Without a stop-all every play but the
        // click is returned, which is why the caller also counts the stop-alls.
        if (line.find("effect-stop-all") != std::string::npos) plays.clear();
        if (line.find("effect-play") != std::string::npos && line.find(click) == std::string::npos)
            plays.push_back(line);
    }
    return plays;
}

}  // namespace

// Leaving at any step around a timer that falls due (the ring at 10 s, the
// voice 2 s into a call out): the old scene starts nothing after the stop-all.
TEST_F(Calling, NothingOfALeftSceneSoundsAfterItsStopAll) {
    struct Case {
        const char* name;
        bool callOut;  // due: the voice 2 s after the call; otherwise the ring 10 s after opening
        bool homeButton;
    };
    const Case cases[] = {{"ring, back key", false, false},
                          {"ring, home button", false, true},
                          {"voice, back key", true, false},
                          {"voice, home button", true, true}};
    for (const Case& c : cases) {
        // Seven frames around the due moment for each of the four cases, each with a freshly
        // opened scene, because the result can depend on whether the timer or the leaving comes
        // first.
        for (int offset = -3; offset <= 3; ++offset) {
            open();
            SettingPanel* panel = nullptr;
            // The panel is a plain child of the screen without a getter, so it is found by its
            // type.
            for (Node* n : cs()->getChildren())
                if (!panel) panel = dynamic_cast<SettingPanel*>(n);
            ASSERT_NE(panel, nullptr);
            if (c.homeButton) {
                Vec2 settings = worldCentre(panel->item(5001));
                tap(settings.x, settings.y);  // opens the row
                step(1.0);
            }
            // Time left until the timer fires. Opening the settings row has already used 1 s plus
            // one frame, so the ring is about 8.98 s away instead of 10.
            double due = 10.0 - (c.homeButton ? 1.0 + 1.0 / 60 : 0.0);
            if (c.callOut) {
                dial(7);
                press(cs()->callButton());
                // The voice timer starts with the call, so the time spent opening the row no
                // longer counts.
                due = 2.0;
            }
            // Up to the frame before the one the timer falls due in, shifted by offset.
            step(due - 1.0 / 60 + offset / 60.0);
            clearLines();
            if (c.homeButton) {
                Vec2 home = worldCentre(panel->item(5002));
                // Pressed and released with no frame in between, so the leaving happens at the
                // chosen offset and not later.
                down(home.x, home.y);
                up(home.x, home.y);
            } else {
                back();
            }
            // Three frames give the scene change time to happen and a timer that was left behind
            // time to fire.
            step(3.0 / 60);
            EXPECT_EQ(runningScreen(), c.homeButton ? "Main_Level_1" : "Splash_Screen") << c.name << " " << offset;
            EXPECT_EQ(countTraced("effect-stop-all"), 1) << c.name << " " << offset;
            // The leaving sound differs by route: the home button clicks with tap_button.mp3, the
            // back key with chat.mp3. It may follow the stop-all, so it is filtered out.
            EXPECT_EQ(playsAfterStopAll(traceLines, c.homeButton ? "tap_button.mp3" : "chat.mp3"),
                      std::vector<std::string>())
                << c.name << " " << offset;
        }
    }
}

TEST_F(Calling, ALongNumberKeepsToItsLineAndShowsItsNewestDigits) {
    open();
    Label* display = cs()->numberDisplay();
    // The display's own pixels, drawn as the screen draws it.
    auto pixels = [display] {
        // The target is exactly as large as the label's box, so digits drawn beyond the box are
        // cut off and cannot influence the comparison.
        const Size box = display->getContentSize();
        RefPtr<RenderTexture> target(RenderTexture::create(static_cast<int>(box.width), static_cast<int>(box.height)));
        // Drawn with its parent's transform, so moved into the target for the draw.
        const Vec2 at = display->getPosition();
        // Centred in the target for the draw and put back afterwards, since later taps and draws
        // use the same live label.
        display->setPosition(box.width / 2, box.height / 2);
        target->begin();
        target->drawNode(display);
        target->end();
        display->setPosition(at);
        return target->readImage().rgba;
    };
    // Cycles through the keys 1 to 9; the last one, i = 29, types 3. The 5 that follows therefore
    // differs from it, and a display that showed its newest digits must change.
    for (int i = 0; i < 30; ++i) dial(1 + i % 9);
    ASSERT_EQ(display->getString().size(), 30u);
    EXPECT_FLOAT_EQ(display->getContentSize().height, 55.f);
    const auto before = pixels();
    dial(5);
    const auto after = pixels();
    EXPECT_NE(before, after);  // the 31st digit shows
    dial(10);
    EXPECT_NE(pixels(), after);
    // The string keeps everything that was typed; it is the drawing that is limited to one line.
    EXPECT_EQ(display->getString().size(), 32u);
    EXPECT_EQ(display->getString().back(), '#');
}

TEST_F(Calling, ARingingFrameFillsAtMostTwoWindowAreasAndClearsOnlyWhatNothingCovers) {
    // The usual frame, and a tall one whose layout leaves strips of the
    // frame open (there the backdrop shows, and only there).
    const struct {
        int width, height;
        double mostCleared;
    } frames[] = {{768, 1024, 0.0}, {472, 1024, 0.1}};
    for (const auto& f : frames) {
        SCOPED_TRACE(std::to_string(f.width) + "x" + std::to_string(f.height));
        setFrame(f.width, f.height);
        open();
        step(10.1);
        ASSERT_TRUE(ringing());
        Renderer& r = Renderer::instance();
        const Image before = r.readPixels(f.width, f.height);
        // Whatever the framebuffer held, the frames come out the same: nothing
        // that opaque pictures cover needed clearing.
        r.beginFrame(f.width, f.height, static_cast<float>(f.width), static_cast<float>(f.height),
                     Color4F(1, 0, 1, 1));
        r.endFrame();
        FramePacer pacer(1.0 / 60.0);
        r.countFill(true);
        const double window = static_cast<double>(f.width) * f.height;
        double most = 0.0;
        for (int i = 0; i < 60; ++i) {
            step(1.0 / 60.0);
            ASSERT_TRUE(pacer.compose()) << i;
            const FillCount& fill = r.fillThisFrame();
            EXPECT_LE(fill.screenCleared, f.mostCleared * window) << i;
            // The first frame draws the layers' pictures too.
            if (i > 0) most = std::max(most, fill.screen() + fill.targetPixels + fill.targetCleared);
        }
        r.countFill(false);
        const Image composed = r.readPixels(f.width, f.height);
        Director::getInstance()->drawScene();
        EXPECT_EQ(composed.rgba, r.readPixels(f.width, f.height).rgba);
        EXPECT_NE(composed.rgba, before.rgba);
        // The backdrop where the turned phone leaves it, the phone's picture once,
        // the breathing caller and the name over it.
        EXPECT_GT(most, 1.0 * window);
        EXPECT_LE(most, 2.0 * window);
    }
}

TEST_F(Calling, AFrameItsBackdropPictureCoversDrawsNoSoftBackdrop) {
    // Without bands the backdrop has nowhere to show: making its soft picture
    // (passes into pictures of their own, and their memory) is left out.
    open();
    step(0.5);
    Renderer& r = Renderer::instance();
    r.countFill(true);
    FramePacer pacer(1.0 / 60.0);
    ASSERT_TRUE(pacer.compose());
    const FillCount fill = r.fillThisFrame();
    r.countFill(false);
    EXPECT_EQ(fill.targetPixels + fill.targetCleared, 0.0);
    EXPECT_GT(fill.screenPixels, 768.0 * 1024.0 * 0.9);
}
