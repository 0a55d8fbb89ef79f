// The grown-ups' corner and the goodnight scene as a parent and a child
// meet them: the held corner and the gate in front of it, the levels the
// mixer gets, the play-time limit from every screen, and a goodnight scene
// that only the gate leaves.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "activities/calls/Calling_Screen.hpp"
#include "app/Globals.hpp"
#include "app/PlayTime.hpp"
#include "app/SceneTable.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/base/Words.hpp"
#include "engine/platform/GateAnswer.hpp"
#include "engine/scene/Transition.hpp"
#include "engine/widgets/Button.hpp"
#include "engine/widgets/MenuItemImage.hpp"
#include "shell/CornerHold.hpp"
#include "shell/Good_Night.hpp"
#include "shell/Main_Level_1.hpp"
#include "shell/Parent_Corner.hpp"
#include "shell/SettingPanel.hpp"
#include "support/ScreenHarness.hpp"

using namespace eng;

namespace {

const Vec2 kCorner(720, 980);

class GrownUps : public ScreenTest {
protected:
    void open(SceneId id) { show(::createScene(id)); }
    void holdCorner(double seconds, Vec2 at = kCorner) {
        down(at.x, at.y);
        step(seconds);
        up(at.x, at.y);
        frame();
    }
    Parent_Corner* openCorner() {
        setGateAnswer(true);
        holdCorner(CornerHold::kHoldSeconds + 0.1);
        setGateAnswer(false);
        return screen<Parent_Corner>();
    }
    void press(Node* node) {
        const Vec2 p = worldCentre(node);
        tap(p.x, p.y);
    }
    int gateQuestions() const {
        int n = 0;
        for (const std::string& call : hostCalls()) n += call == "GrownUpGate";
        return n;
    }
    // The id in the newest "effect-play FILE id=N" trace line of that file.
    uint32_t lastEffect(const std::string& file) const {
        const std::string head = "effect-play " + file + " id=";
        uint32_t id = 0;
        for (const std::string& line : traceLines) {
            size_t at = line.find(head);
            if (at != std::string::npos) id = static_cast<uint32_t>(std::strtoul(line.c_str() + at + head.size(), nullptr, 10));
        }
        return id;
    }
    // What the mixer plays that effect at, on its 0..128 scale (-1: not playing).
    int mixerVolumeOf(uint32_t id) const {
        const int channel = Audio::instance().getEffectChannel(id);
        return channel < 0 ? -1 : Mix_Volume(channel, -1);
    }
    static int onMixerScale(double volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }
};

}  // namespace

TEST_F(GrownUps, OnlyAThreeSecondHoldInTheCornerAsksTheGate) {
    struct Case {
        const char* what;
        double seconds;
        Vec2 at;
        bool slideOut;
        bool pass;
        int questions;
        const char* screenAfter;
    };
    const Case cases[] = {
        {"short hold", 2.9, kCorner, false, true, 0, "Main_Level_1"},
        {"held beside the corner", 3.5, Vec2(650, 980), false, true, 0, "Main_Level_1"},
        {"slid out of the corner", 3.5, kCorner, true, true, 0, "Main_Level_1"},
        {"gate not passed", 3.1, kCorner, false, false, 1, "Main_Level_1"},
        {"gate passed", 3.1, kCorner, false, true, 1, "Parent_Corner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(SceneId::Home);
        step(0.8);
        const size_t before = hostCalls().size();
        setGateAnswer(c.pass);
        down(c.at.x, c.at.y);
        step(1);
        if (c.slideOut) move(500, 700);
        step(c.seconds - 1);
        up(c.at.x, c.at.y);
        frame();
        EXPECT_EQ(static_cast<int>(hostCalls().size() - before), c.questions);
        EXPECT_EQ(runningScreen(), c.screenAfter);
    }
}

TEST_F(GrownUps, TheCornerOpensFromEveryKindOfScreen) {
    for (SceneId id : {SceneId::Home, SceneId::Chat, SceneId::Puzzle, SceneId::GoodNight}) {
        SCOPED_TRACE(static_cast<int>(id));
        open(id);
        clearLines();
        ASSERT_NE(openCorner(), nullptr) << runningScreen();
        EXPECT_GE(countTraced("effect-stop-all"), 1);
    }
}

TEST_F(GrownUps, AHoldThatAsksTheGateLetsGoOfWhatTheFingerPressed) {
    // A button under the corner: a short press works, the hold's press is cancelled.
    for (double seconds : {1.0, CornerHold::kHoldSeconds + 0.1}) {
        SCOPED_TRACE(seconds);
        open(SceneId::Home);
        std::vector<Button::TouchEventType> events;
        Button* button = Button::create("Corner_Knob.png");
        button->setPosition(kCorner);
        button->addTouchEventListener([&events](Ref*, Button::TouchEventType type) { events.push_back(type); });
        screen<Main_Level_1>()->addChild(button, 100);
        holdCorner(seconds);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), Button::TouchEventType::Began);
        EXPECT_EQ(events.back(), seconds < CornerHold::kHoldSeconds ? Button::TouchEventType::Ended
                                                                    : Button::TouchEventType::Canceled);
        EXPECT_EQ(gateQuestions(), seconds < CornerHold::kHoldSeconds ? 0 : 1);
    }
}

TEST_F(GrownUps, LevelsReachTheMixerForMusicEffectsAndTheVoice) {
    ASSERT_TRUE(Audio::instance().isDeviceOpen());
    open(SceneId::Home);
    Parent_Corner* corner = openCorner();
    ASSERT_NE(corner, nullptr);

    // Dragging the knobs: music to half, effects to 40 %.
    const Vec2 music = corner->knobPosition(Parent_Corner::Music);
    down(music.x, music.y);
    move(music.x - 100, music.y);
    const Vec2 half = corner->trackPoint(Parent_Corner::Music, 50);
    move(half.x + 3, half.y + 20);
    up(half.x + 3, half.y + 20);
    EXPECT_EQ(musicVolumePercent, 50);
    EXPECT_EQ(corner->levelWords(Parent_Corner::Music), "50 %");
    EXPECT_EQ(corner->knobPosition(Parent_Corner::Music), half);
    EXPECT_EQ(Mix_VolumeMusic(-1), onMixerScale(0.35 * 0.5));
    const Vec2 forty = corner->trackPoint(Parent_Corner::Effects, 40);
    clearLines();
    tap(forty.x, forty.y);
    EXPECT_EQ(effectsVolumePercent, 40);
    // The tap on release is a sample at the new level.
    EXPECT_EQ(mixerVolumeOf(lastEffect("tap_button.mp3")), onMixerScale(0.4));
    // Just beyond the ends: 0 and 100.
    tap(corner->trackPoint(Parent_Corner::Effects, 0).x - 30, forty.y);
    EXPECT_EQ(effectsVolumePercent, 0);
    tap(corner->trackPoint(Parent_Corner::Effects, 100).x + 30, forty.y);
    EXPECT_EQ(effectsVolumePercent, 100);
    tap(forty.x, forty.y);

    // An activity's settings panel keeps the grown-ups' levels under the child's switches.
    open(SceneId::Calling);
    EXPECT_EQ(Mix_VolumeMusic(-1), onMixerScale(0.35 * 0.5));
    auto* call = screen<Calling_Screen>();
    ASSERT_NE(call, nullptr);
    press(call->dialKey(1));
    press(call->callButton());
    step(2.1);
    const uint32_t voice = lastEffect("princess_Voice.mp3");
    ASSERT_NE(voice, 0u);
    EXPECT_EQ(mixerVolumeOf(voice), onMixerScale(0.4));

    // The child's switches still mute, and unmuting gives the grown-ups' levels back.
    SettingPanel* panel = nullptr;
    for (Node* n : call->getChildren())
        if (auto* p = dynamic_cast<SettingPanel*>(n)) panel = p;
    ASSERT_NE(panel, nullptr);
    press(panel->item(5001));
    step(0.6);
    for (bool muted : {true, false}) {
        press(panel->item(5003));
        step(0.5);
        press(panel->item(5004));
        step(0.5);
        EXPECT_FLOAT_EQ(Audio::instance().getEffectsVolume(), muted ? 0.f : 0.4f);
        EXPECT_EQ(Mix_VolumeMusic(-1), muted ? 0 : onMixerScale(0.35 * 0.5));
    }
}

TEST_F(GrownUps, TheCornerSetsTheLimitAndPlayStartsItOnTheHomeScreen) {
    open(SceneId::Chat);
    Parent_Corner* corner = openCorner();
    ASSERT_NE(corner, nullptr);
    EXPECT_FALSE(PlayTime::isCounting());
    for (int minutes : Parent_Corner::kLimits) {
        press(corner->limitButton(minutes));
        EXPECT_EQ(playLimitMinutes, minutes);
        EXPECT_EQ(corner->limitButton(minutes)->getRendererNormal()->getFileName(), "Corner_Limit_On.png");
        EXPECT_EQ(corner->limitButton(minutes == 0 ? 10 : 0)->getRendererNormal()->getFileName(), "Corner_Limit.png");
    }
    press(corner->limitButton(0));
    press(corner->playButton());
    frame();
    EXPECT_EQ(runningScreen(), "Main_Level_1");
    EXPECT_FALSE(PlayTime::isCounting());

    // The back key is the same as "Back to play"; opening the corner stops the count.
    corner = openCorner();
    press(corner->limitButton(20));
    back();
    frame();
    EXPECT_EQ(runningScreen(), "Main_Level_1");
    EXPECT_TRUE(logged("play time: 20 minutes"));
    EXPECT_TRUE(PlayTime::isCounting());
    openCorner();
    EXPECT_FALSE(PlayTime::isCounting());

    // Leaving is the gated exit the home screen's back key asks for.
    press(screen<Parent_Corner>()->leaveButton());
    EXPECT_EQ(hostCalls().back(), "FinishApp");
    EXPECT_EQ(runningScreen(), "Parent_Corner");
}

TEST_F(GrownUps, ThePlayTimeLimitEndsPlayOnEveryScreen) {
    const SceneId screens[] = {SceneId::Splash,  SceneId::Home,      SceneId::DressUp,   SceneId::Puzzle,
                               SceneId::MagicDraw, SceneId::Calling, SceneId::PhotoView, SceneId::ColorBook,
                               SceneId::Memory,  SceneId::Chat};
    for (SceneId id : screens) {
        SCOPED_TRACE(static_cast<int>(id));
        resetGlobals();
        playLimitMinutes = 10;
        PlayTime::start();
        open(id);
        const std::string playing = runningScreen();
        // A finger on the screen when the time runs out.
        down(384, 500);
        step(599.5);
        EXPECT_EQ(runningScreen(), id == SceneId::Splash ? "Main_Level_1" : playing);
        clearLines();
        step(0.6);
        ASSERT_EQ(runningScreen(), "Good_Night");
        EXPECT_TRUE(logged("play time is up"));
        EXPECT_GE(countTraced("effect-stop-all"), 1);
        EXPECT_EQ(Audio::instance().getBackgroundMusicVolume(), 0.f);
        EXPECT_FALSE(PlayTime::isCounting());
        // Nothing of the screen runs on: no clock refresh, no sound, no scene change.
        up(384, 500);
        clearLines();
        step(130);
        EXPECT_EQ(runningScreen(), "Good_Night");
        EXPECT_EQ(countTraced("effect-play"), 0);
        EXPECT_EQ(countTraced("scene"), 0);
        EXPECT_TRUE(logLines.empty()) << logLines.front();
    }
}

TEST_F(GrownUps, TheLimitWinsOverAScreenChangeAlreadyOnItsWay) {
    // An icon released just before the time is up, and a fade to a new scene under way.
    playLimitMinutes = 10;
    PlayTime::start();
    open(SceneId::Home);
    step(599.85);
    tap(220, 814);  // the phone's icon, whose call screen would open 0.2 s later
    step(0.5);
    EXPECT_EQ(runningScreen(), "Good_Night");
    EXPECT_FALSE(logged("ACount 304"));

    playLimitMinutes = 10;
    PlayTime::start();
    open(SceneId::Chat);
    step(599.5);
    Director::getInstance()->replaceScene(TransitionFade::create(1.f, ::createScene(SceneId::Memory)));
    step(0.1);
    clearLines();
    step(2);
    EXPECT_EQ(runningScreen(), "Good_Night");
    EXPECT_EQ(countTraced("scene Memory_View"), 0);
}

TEST_F(GrownUps, GoodnightOnlyChimesAndOnlyTheGateLeavesIt) {
    playLimitMinutes = 10;
    open(SceneId::Chat);
    clearLines();
    PlayTime::bedtime();
    frame();
    ASSERT_EQ(runningScreen(), "Good_Night");
    EXPECT_EQ(countTraced("effect-play lullaby.mp3"), 1);
    step(5);
    EXPECT_EQ(Director::getInstance()->quietTime(), 0.0);

    clearLines();
    tap(384, 512);
    tap(69, 952);  // where the settings button is in an activity
    EXPECT_EQ(countTraced("effect-play night_chime.mp3"), 1);
    step(Good_Night::kChimeSeconds);
    tap(200, 300);
    EXPECT_EQ(countTraced("effect-play night_chime.mp3"), 2);
    back();
    down(100, 100);
    move(600, 800);
    up(600, 800);
    step(2);
    EXPECT_EQ(runningScreen(), "Good_Night");
    EXPECT_EQ(countTraced("effect-play"), 2);
    EXPECT_EQ(countTraced("scene"), 0);
    EXPECT_TRUE(hostCalls().empty());
    // Left on all night, it soon has nothing more to draw.
    step(40);
    EXPECT_EQ(Director::getInstance()->quietTime(), std::numeric_limits<double>::infinity());

    // The gate not passed: still goodnight. Passed: the corner, and play again from home.
    setGateAnswer(false);
    holdCorner(CornerHold::kHoldSeconds + 0.1);
    EXPECT_EQ(gateQuestions(), 1);
    EXPECT_EQ(runningScreen(), "Good_Night");
    Parent_Corner* corner = openCorner();
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(countTraced("effect-stop-all"), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), onMixerScale(0.35));
    press(corner->playButton());
    frame();
    EXPECT_EQ(runningScreen(), "Main_Level_1");
    EXPECT_TRUE(PlayTime::isCounting());
}

namespace {

// The corner in each language; English last, so that the tests after it speak English.
class CornerWords : public GrownUps, public ::testing::WithParamInterface<std::string> {
protected:
    void TearDown() override {
        eng::setLanguage("en");
        GrownUps::TearDown();
    }

    // Every word of the corner lies inside its room: no text wider than its button or row.
    void expectEveryWordFits(Parent_Corner* corner, const std::string& when) {
        SCOPED_TRACE(when);
        for (const Parent_Corner::Words& w : corner->words()) {
            SCOPED_TRACE(w.what + ": " + w.label->getString());
            EXPECT_FALSE(w.label->getString().empty());
            ASSERT_EQ(w.label->getParent(), w.on);
            // The drawn text's bounds, where its node draws it.
            const Rect drawn = w.label->getBoundingBox();
            EXPECT_GT(drawn.size.width, 0.f);
            EXPECT_GE(drawn.getMinX(), w.room.getMinX());
            EXPECT_LE(drawn.getMaxX(), w.room.getMaxX());
            EXPECT_GE(drawn.getMinY(), w.room.getMinY());
            EXPECT_LE(drawn.getMaxY(), w.room.getMaxY());
            // Shrunk, if at all, only as far as a person still reads it.
            EXPECT_GE(w.label->getStyle().fontSize, 20.f);
        }
    }
};

}  // namespace

TEST_P(CornerWords, EveryLabelIsInTheLanguageAndFitsItsPlace) {
    eng::setLanguage(GetParam());
    ASSERT_EQ(eng::language(), GetParam());
    open(SceneId::Home);
    Parent_Corner* corner = openCorner();
    ASSERT_NE(corner, nullptr);
    // Title, three rows, the limits' line, six limits, two levels, two buttons.
    EXPECT_EQ(corner->words().size(), 15u);
    std::set<std::string> shown;
    for (const Parent_Corner::Words& w : corner->words()) shown.insert(w.label->getString());
    for (const char* text : {"Grown-ups’ corner", "Music", "Sounds", "Play time", "minutes of play, then goodnight",
                             "Back to play", "Close Toyphone"})
        EXPECT_EQ(shown.count(eng::tr(text)), 1u) << text;
    EXPECT_EQ(shown.count(eng::tr("play time", "Off")), 1u);
    expectEveryWordFits(corner, "as it opens");

    // Every level and every chosen limit: the longest values fit too.
    for (int percent = 0; percent <= 100; percent += Parent_Corner::kLevelStep) {
        corner->setLevel(Parent_Corner::Music, percent);
        corner->setLevel(Parent_Corner::Effects, 100 - percent);
        EXPECT_EQ(corner->levelWords(Parent_Corner::Music),
                  eng::fillIn(eng::tr("level", "{percent} %"), {{"percent", std::to_string(percent)}}));
        expectEveryWordFits(corner, "levels " + std::to_string(percent));
    }
    for (int minutes : Parent_Corner::kLimits) {
        corner->chooseLimit(minutes);
        expectEveryWordFits(corner, "limit " + std::to_string(minutes));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, CornerWords, ::testing::ValuesIn(eng::languages()),
                         [](const auto& info) { return info.param; });
