// Start-up, splash, home screen, activity frame and settings panel, driven
// headless as a child would use them.
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <thread>

#include "activities/calls/Calling_Screen.hpp"
#include "activities/calls/Chat.hpp"
#include "activities/drawing/ColorBook.hpp"
#include "activities/drawing/Magic_Draw.hpp"
#include "activities/dressup/Dress_Up.hpp"
#include "activities/dressup/Photo_View.hpp"
#include "activities/games/Memory_View.hpp"
#include "activities/games/Puzzle.hpp"
#include "app/Activities.hpp"
#include "app/GameApp.hpp"
#include "app/Globals.hpp"
#include "engine/platform/Dialog.hpp"
#include "engine/widgets/Button.hpp"
#include "engine/widgets/MenuItemImage.hpp"
#include "engine/widgets/ScrollView.hpp"
#include "engine/base/Paths.hpp"
#include "engine/base/Random.hpp"
#include "engine/scene/RenderTexture.hpp"
#include "engine/scene/Transition.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/PngRead.hpp"
#include "shell/ActivityFrame.hpp"
#include "shell/Main_Level_1.hpp"
#include "shell/SettingPanel.hpp"
#include "shell/Splash_Screen.hpp"
#include "platform/DesktopHost.hpp"
#include "platform/Host.hpp"
#include "support/GateReader.hpp"
#include "support/ScreenHarness.hpp"

using namespace eng;

namespace {

// Fixture that works the shell by touches at the nodes' places in the world, so a test fails when
// a node is covered, moved or deaf to touches, not just when its handler is wrong. Nodes are
// looked up again at each call because the tests keep changing scenes.
class Shell : public ScreenTest {
protected:
    // Home screen with the opening glide finished.
    Main_Level_1* home() {
        show(Main_Level_1::createScene());
        // Covers the wait of 0.2 s and the glide after it. Earlier the icons are still moving, and
        // a position taken from one would soon be out of date.
        step(0.8);
        return screen<Main_Level_1>();
    }
    // Icons are children of the scroll panel's inner container, not of the panel, and are told
    // apart by the tags in kActivities.
    Node* icon(int tag) { return screen<Main_Level_1>()->iconPanel()->getInnerContainer()->getChildByTag(tag); }
    void tapIcon(int tag) {
        Vec2 p = worldCentre(icon(tag));
        tap(p.x, p.y);
    }
    // Looks among the direct children of the running activity and gives null if no panel is there.
    // The callers use the result unchecked, so call it only while an activity with a panel is on
    // screen.
    SettingPanel* panel() {
        for (Node* n : screen<ActivityFrame>()->getChildren())
            if (auto* p = dynamic_cast<SettingPanel*>(n)) return p;
        return nullptr;
    }
    // Taps where the item lies even if it is hidden, so the caller has to open the panel and let
    // the row slide out first.
    void tapItem(int tag) {
        Vec2 p = worldCentre(panel()->item(tag));
        tap(p.x, p.y);
    }
};

// listed is the number expected in the "Iphone5 is" line, tall the flag that moves and squeezes
// the layout. They are separate results: 1080 x 1920 is tall but not listed.
struct LaunchCase {
    int w, h;
    const char* sizeLine;
    int listed;
    bool tall;
    float designW, designH;
};

}  // namespace

TEST_F(Shell, LaunchClassifiesTheScreen) {
    // The long side over the short side decides tall: 2048 / 1536 = 1.33 is not, 1000 / 700 = 1.43
    // is. The last row shows that a screen lying on its side is classed as tall too.
    const LaunchCase cases[] = {
        {1080, 1920, "1080.000000 , 1920.000000", 0, true, 768, 1024},
        {1536, 2048, "1536.000000 , 2048.000000", 0, false, 768, 1024},
        {640, 1136, "640.000000 , 1136.000000", 1, true, 768, 1024},
        {700, 1000, "700.000000 , 1000.000000", 0, true, 768, 1024},
        {1000, 1000, "1000.000000 , 1000.000000", 0, false, 1024, 1024},
        {1136, 640, "1136.000000 , 640.000000", 1, true, 1024, 768},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.sizeLine);
        // Drops the scene and state of the previous case, so that each launch starts from nothing
        // and the counts of 1 below belong to it alone.
        Director::getInstance()->reset();
        clearLines();
        launch(c.w, c.h);
        EXPECT_TRUE(logged(c.sizeLine));
        EXPECT_TRUE(logged("Iphone5 is " + std::to_string(c.listed)));
        EXPECT_EQ(isIphone5, c.tall);
        EXPECT_EQ(iphonePos, c.tall ? 167 : 0);
        EXPECT_EQ(Director::getInstance()->getWinSize(), Size(c.designW, c.designH));
        EXPECT_EQ(countTraced("music-play bg_Music.mp3 loop=1"), 1);
        EXPECT_EQ(countTraced("music-volume 0.35"), 1);
        EXPECT_EQ(runningScreen(), "Splash_Screen");
    }
}

TEST_F(Shell, AScreenshotBeforeTheFirstStepShowsTheSplash) {
    auto drawn = [] {
        Director::getInstance()->drawScene();
        return Renderer::instance().readPixels(768, 1024);
    };
    launch(768, 1024, false);
    const Image atStart = drawn();
    frame();
    const Image afterFirstStep = drawn();
    EXPECT_EQ(runningScreen(), "Splash_Screen");
    // Byte for byte equal: the first step may not change what the splash shows, so a picture taken
    // at once is as good as a later one.
    EXPECT_EQ(atStart.rgba, afterFirstStep.rgba);
    // The middle pixel: row 512, column 384, four bytes each, which is offset (512 * 768 + 384) *
    // 4 = 1574400.
    const uint8_t* p = &atStart.rgba[(512 * 768 + 384) * 4];
    EXPECT_GT(p[0] + p[1] + p[2], 0);  // not the black of an empty frame
}

TEST_F(Shell, SplashGivesWayToHomeAfterPointSevenSecondsAndIgnoresBack) {
    launch();
    step(0.3);
    clearLines();
    back();
    tap(384, 512);
    // The bare prefix matches playing as well as stopping effects, so neither the back key nor the
    // tap may touch the sound at all.
    EXPECT_EQ(countTraced("effect-"), 0);
    EXPECT_TRUE(logged("Vec2(384.00,512.00)"));
    // The steps add up to 0.6 s here and to 0.75 s after the next one, which puts the switch at
    // 0.7 s between the two checks.
    step(0.3);
    EXPECT_EQ(runningScreen(), "Splash_Screen");
    step(0.15);
    EXPECT_EQ(runningScreen(), "Main_Level_1");
}

TEST_F(Shell, HomeLayoutOnNormalAndTallScreens) {
    struct Case {
        int w, h;
        Vec2 flower1, flower2, grass, panelPos;
        Size panelSize;
        float scaleY;
    };
    // On the tall screen the flowers and the grass sit 167 lower, the value of iphonePos (200
    // becomes 33, 60 becomes -107). The panel drops by 177 instead, from 80 to -97, and grows to
    // 1350 because the layer is squeezed to 0.75.
    const Case cases[] = {
        {1536, 2048, {180, 180}, {580, 200}, {384, 60}, {0, 80}, {768, 1024}, 1.f},
        {1080, 1920, {180, 13}, {580, 33}, {384, -107}, {0, -97}, {768, 1350}, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        setFrame(c.w, c.h);
        show(Main_Level_1::createScene());
        auto flowers = spritesShowing("Flower_1.png");
        ASSERT_EQ(flowers.size(), 2u);
        EXPECT_EQ(flowers[0]->getPosition(), c.flower1);
        EXPECT_EQ(flowers[1]->getPosition(), c.flower2);
        ASSERT_EQ(spritesShowing("Grass.png").size(), 1u);
        EXPECT_EQ(spritesShowing("Grass.png")[0]->getPosition(), c.grass);
        ScrollView* panel = screen<Main_Level_1>()->iconPanel();
        EXPECT_EQ(panel->getPosition(), c.panelPos);
        EXPECT_EQ(panel->getContentSize(), c.panelSize);
        EXPECT_FLOAT_EQ(screen<Main_Level_1>()->getScaleY(), c.scaleY);
        EXPECT_FLOAT_EQ(screen<Main_Level_1>()->getScaleX(), 1.f);
        // Two columns of four, 320 apart, in the order of kActivities and measured in a container
        // 1500 high. Changing the order of the table moves the icons and breaks this check.
        const Vec2 iconPos[8] = {{220, 250}, {220, 570}, {220, 890}, {220, 1210},
                                 {540, 250}, {540, 570}, {540, 890}, {540, 1210}};
        // The first eight keep their places under the top of the panel, whatever comes below them.
        const float below = panel->getInnerContainer()->getContentSize().height - 1500.f;
        // y counts from the bottom, so a taller container lifts the first eight by its extra
        // height: at 1820 they would all stand 320 higher, at the same distance from the top.
        ASSERT_GE(kActivityCount, 8u);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(icon(kActivities[i].tag)->getPosition(), iconPos[i] + Vec2(0, below));
    }
}

TEST_F(Shell, HomeGlidesFromBottomToTop) {
    show(Main_Level_1::createScene());
    ScrollView* panel = screen<Main_Level_1>()->iconPanel();
    Node* inner = panel->getInnerContainer();
    EXPECT_FLOAT_EQ(inner->getPositionY(), 0.f);  // bottom at once
    // 0.2 s of waiting plus part of the glide: the container must be on its way, neither still at
    // the bottom nor already at the top.
    step(0.2 + 0.25);
    EXPECT_LT(inner->getPositionY(), -100.f);
    EXPECT_GT(inner->getPositionY(), -400.f);
    step(0.35);
    // The container is at the top when its upper edge meets that of the 1024 high panel. A
    // container 1500 high would stand at 1024 - 1500 = -476.
    EXPECT_FLOAT_EQ(inner->getPositionY(), 1024.f - inner->getContentSize().height);
}

// The opening glide is the screen's own motion, not a fling: a tap during it
// opens the icon under the finger, and a touch beside the icons leaves the
// panel to end its glide at the top.
TEST_F(Shell, ATapDuringTheOpeningGlideOpensTheIconAndTheGlideEnds) {
    // Gives the tag of the icon under a point of the world, or 0 for none. The bounding box is in
    // the parent's space, so the point is brought there first, which also takes in how far the
    // glide has come.
    auto iconAt = [this](float x, float y) {
        for (size_t i = 0; i < kActivityCount; ++i) {
            Node* n = icon(kActivities[i].tag);
            if (n->getBoundingBox().containsPoint(n->getParent()->convertToNodeSpace(Vec2(x, y))))
                return kActivities[i].tag;
        }
        return 0;
    };
    show(Main_Level_1::createScene());
    step(0.2 + 0.23);  // as a tour's "wait 1.15" after the splash: the glide half done
    // Asked before the tap, since the glide moves on and another icon may lie under the same point
    // a moment later.
    const int tag = iconAt(220, 650);
    ASSERT_NE(tag, 0);
    // Finds the tag's row in the table and builds its scene once just to learn the screen's name.
    // The search cannot fail, as iconAt() took the tag from that same table. The RefPtr lets go of
    // the scene at the end of the test.
    const RefPtr<Scene> made(::createScene(kActivities[std::find_if(kActivities, kActivities + kActivityCount,
                                                                    [tag](const auto& a) { return a.tag == tag; }) -
                                                       kActivities]
                                               .scene));
    tap(220, 650);
    step(0.25);
    EXPECT_EQ(runningScreen(), made->screenName());

    show(Main_Level_1::createScene());
    step(0.2 + 0.2);
    ScrollView* panel = screen<Main_Level_1>()->iconPanel();
    const float top = 1024.f - panel->getInnerContainer()->getContentSize().height;
    // Makes sure the touch comes while the panel still has over 100 units to go; after the glide
    // had ended the test would prove nothing.
    ASSERT_GT(panel->getInnerContainer()->getPositionY(), top + 100);
    ASSERT_EQ(iconAt(700, 600), 0);
    tap(700, 600);
    step(0.5);
    EXPECT_FLOAT_EQ(panel->getInnerContainer()->getPositionY(), top) << "the panel stopped part-way";
    EXPECT_EQ(runningScreen(), "Main_Level_1");
}

TEST_F(Shell, ReleasingAnIconOpensItsActivityAfterPointTwoSeconds) {
    for (size_t i = 0; i < kActivityCount; ++i) {
        const int tag = kActivities[i].tag;
        // The screen the table makes for the icon's scene.
        const RefPtr<Scene> made(::createScene(kActivities[i].scene));
        // Stops here if the table has a row without a scene, before the name is read through a
        // null pointer.
        ASSERT_TRUE(made);
        const std::string name = made->screenName();
        SCOPED_TRACE(name);
        home();
        // The lower icons are seen once the panel is scrolled back down.
        if (icon(tag)->getPositionY() < 800) screen<Main_Level_1>()->iconPanel()->scrollToBottom(0.f, false);
        // Comes after home() and the scrolling, so that the counts below cover this icon's tap
        // alone.
        clearLines();
        tapIcon(tag);
        EXPECT_EQ(countTraced("effect-play chat.mp3"), 1);
        // The sound plays at the release, the switch follows later: 0.15 s is still before the 0.2
        // s are over, 0.25 s is past them.
        step(0.15);
        EXPECT_EQ(runningScreen(), "Main_Level_1");
        step(0.1);
        EXPECT_EQ(runningScreen(), name);
        EXPECT_TRUE(logged("ACount " + std::to_string(tag)));
        // The first row of the table logs ACount alone; the others log BCount as well.
        EXPECT_EQ(logged("BCount " + std::to_string(tag)), i != 0);
    }
}

TEST_F(Shell, SlidingOffAnIconOpensNothingAndASecondReleaseWins) {
    home();
    Vec2 p = worldCentre(icon(301));
    down(p.x, p.y);
    frame();
    move(p.x + 60, p.y);
    frame();
    // The finger ends 200 units from the icon's centre, so the touch that began on the icon must
    // not open it when it lifts.
    move(p.x + 200, p.y);
    frame();
    up(p.x + 200, p.y);
    step(0.5);
    EXPECT_EQ(runningScreen(), "Main_Level_1");
    EXPECT_FALSE(logged("ACount 301"));

    clearLines();
    tapIcon(301);
    // The second icon is released while the first still waits out its 0.2 s, so its switch has to
    // take the place of the pending one.
    step(0.1);
    tapIcon(308);
    step(0.4);
    EXPECT_EQ(runningScreen(), "Chat");
    EXPECT_EQ(countLogged("ACount 308"), 1);
    // ACount is written when the switch happens, not at the release, so its absence shows that the
    // first switch was dropped. The single "scene " line rules out that Chat merely covered
    // another activity.
    EXPECT_FALSE(logged("ACount 301"));
    EXPECT_EQ(countTraced("scene "), 1);
}

TEST_F(Shell, AFingerFlungToInfinityLeavesTheIconsWorking) {
    home();
    // y = 3e38 overflows to infinity on the way to view pixels.
    down(384, 500);
    move(384, 3e38f);
    // A float ends near 3.4e38, so a scale of little more than 1 pushes this y over. Should
    // infinity or NaN get into the container's position, the icons would have no usable place and
    // the tap below would miss.
    frame();
    up(384, 3e38f);
    step(1.0);
    tapIcon(308);
    step(0.3);
    EXPECT_EQ(runningScreen(), "Chat");
}

TEST_F(Shell, BackKeyOnHomeAsksTheHostAndAPendingSwitchStillHappens) {
    home();
    tapIcon(304);
    // Drops the sound of the icon's own tap, so that the one chat.mp3 counted below is the back
    // key's.
    clearLines();
    back();
    EXPECT_EQ(countTraced("effect-stop-all"), 1);
    EXPECT_EQ(countTraced("effect-play chat.mp3"), 1);
    ASSERT_FALSE(hostCalls().empty());
    EXPECT_EQ(hostCalls().back(), "FinishApp");
    EXPECT_TRUE(logged("Tovaro-FinishApp"));
    // The question to the host does not cancel the icon's switch, which comes when its 0.2 s are
    // over.
    step(0.25);
    EXPECT_EQ(runningScreen(), "Calling_Screen");
}

TEST_F(Shell, ClockTextAndRefreshEverySixtySeconds) {
    // The hour has no leading zero and runs to 24, the minute always has two digits.
    const std::tuple<int, int, const char*> texts[] = {{9, 5, "9:05"}, {14, 30, "14:30"}, {0, 0, "0:00"}, {10, 10, "10:10"}};
    for (const auto& [h, m, text] : texts) {
        // Set before the scene is built: the text is checked without waiting for a refresh, so it
        // must come from the time at which the clock was made.
        setFakeClock(h, m);
        Director::getInstance()->reset();
        show(Chat::createScene());
        auto clocks = spritesShowing("");  // labels have no picture file
        Label* clock = nullptr;
        for (Sprite* s : clocks)
            if (auto* l = dynamic_cast<Label*>(s)) clock = l;
        ASSERT_NE(clock, nullptr);
        EXPECT_EQ(clock->getString(), text);
    }
    setFakeClock(9, 5);
    Director::getInstance()->reset();
    show(Chat::createScene());
    clearLines();
    // Half a second before the refresh no minute may be logged, neither the old nor the new. At
    // 60.5 s the clock reads 9:06 and at 120.5 s 9:07, each logged once, so no second timer runs
    // beside the first.
    step(59.5);
    EXPECT_FALSE(logged("Call Min 5") || logged("Call Min 6"));
    step(1.0);
    EXPECT_EQ(countLogged("Call Min 6"), 1);
    step(60.0);
    EXPECT_EQ(countLogged("Call Min 7"), 1);
}

TEST_F(Shell, BackKeyInAnActivityGoesThroughTheSplash) {
    show(Dress_Up::createScene());
    clearLines();
    back();
    EXPECT_EQ(countTraced("effect-stop-all"), 1);
    EXPECT_EQ(countTraced("effect-play chat.mp3"), 1);
    frame();
    EXPECT_EQ(runningScreen(), "Splash_Screen");
    step(0.75);
    EXPECT_EQ(runningScreen(), "Main_Level_1");
}

// The fades between an activity's scenes: the back key at the first, a
// middle and the last frame of each goes to the splash at once, once.
TEST_F(Shell, BackKeyDuringAFadeIsNeverLost) {
    auto tapCentre = [this](Node* node) {
        const Vec2 p = worldCentre(node);
        tap(p.x, p.y);
    };
    // screen names the case, fade is the length of its transition in seconds, scene builds the
    // start and startFade does what sets the transition off. startFade runs after show(), because
    // the nodes it taps do not exist earlier.
    struct Case {
        const char* screen;
        double fade;
        std::function<Scene*()> scene;
        std::function<void()> startFade;
    };
    const Case cases[] = {
        {"memory board done", 1.0, Memory_View::createScene,
         [&] {
             Memory_View* board = screen<Memory_View>();
             std::map<int, std::vector<int>> pairs;
             // Cards of a pair share the last two digits of their tags. Grouping them by tag % 100
             // puts partners next to each other in order, so tapping along it clears the board
             // without a wrong guess.
             for (int k = 1; k <= board->cardCount(); ++k) pairs[board->card(k)->getTag() % 100].push_back(k);
             std::vector<int> order;
             for (const auto& pair : pairs) order.insert(order.end(), pair.second.begin(), pair.second.end());
             for (size_t i = 0; i < order.size(); ++i) {
                 if (i > 0) step(0.3);
                 tapCentre(board->card(order[i]));
             }
         }},
        {"jigsaw next puzzle", 0.4, Puzzle::createScene, [&] { screen<Puzzle>()->GotoNext(); }},
        {"magic next picture", 0.4, Magic_Draw::createScene, [&] { screen<Magic_Draw>()->GotoNext(); }},
        {"colouring reload", 0.5, ColorBook::createScene, [&] { tapCentre(screen<ColorBook>()->reloadButton()); }},
    };
    auto fading = [] { return dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()) != nullptr; };
    for (const Case& c : cases) {
        // Adding 0.5 rounds to the nearest frame: 0.4 s gives 24 frames, even if the product falls
        // just short of 24. The key is then tried at frames 0, 12 and 23.
        const int frames = static_cast<int>(c.fade * 60 + 0.5);
        for (int at : {0, frames / 2, frames - 1}) {
            SCOPED_TRACE(std::string(c.screen) + ", frame " + std::to_string(at) + " of the fade");
            // This global outlives the scenes, so it is set again before each one is built and no
            // round depends on what the last one left.
            Memory_Img = 4;
            show(c.scene());
            step(1.0);
            c.startFade();
            // Some fades start a little after what triggers them, so frames are run until one
            // shows. The limit of 60 makes a fade that does not come a failed check and not an
            // endless loop.
            for (int guard = 0; guard < 60 && !fading(); ++guard) frame();
            ASSERT_TRUE(fading());
            for (int i = 0; i < at; ++i) frame();
            // Guards the last frame above all: if the fade were already over, the key would go to
            // an ordinary scene and the case would test nothing.
            ASSERT_TRUE(fading());
            clearLines();
            // Pressed twice in one frame. The counts below allow one sound and one change of
            // scene, so the second press must add nothing.
            back();
            back();
            frame();
            EXPECT_EQ(runningScreen(), "Splash_Screen");
            EXPECT_EQ(countTraced("effect-play chat.mp3"), 1);
            EXPECT_EQ(countTraced("scene "), 1);
            step(0.75);
            EXPECT_EQ(runningScreen(), "Main_Level_1");
        }
    }
}

// Between a scene change and the step that makes it, a key waits for the
// next scene instead of vanishing with the old one.
TEST_F(Shell, AKeyBetweenTwoScenesReachesTheNextOne) {
    show(Main_Level_1::createScene());
    // The change is only asked for here and is made by the next step, so the home screen is still
    // the running scene when the key comes.
    Director::getInstance()->replaceScene(Chat::createScene());
    clearLines();
    // Pressed again because nothing seemed to happen: it still counts once.
    back();
    back();
    // Had the home screen taken the key, it would have asked the host to finish the app.
    EXPECT_TRUE(hostCalls().empty());
    // A single frame does both changes: Chat comes in, receives the waiting key and gives way to
    // the splash at once.
    frame();
    EXPECT_EQ(runningScreen(), "Splash_Screen");
    EXPECT_EQ(countTraced("scene Chat"), 1);
    EXPECT_EQ(countTraced("scene Splash_Screen"), 1);
}

// A touch the system takes away (a palm, an edge gesture) is no tap: no
// button, card, emoji, key, save, share or page turn acts, and it logs no
// end of a touch.
TEST_F(Shell, ACancelledTouchActsOnNothing) {
    // node is a function because its node exists only once show() has built the scene.
    struct Case {
        const char* target;
        std::function<Scene*()> scene;
        std::function<Node*()> node;
    };
    const Case cases[] = {
        {"colouring camera", ColorBook::createScene, [&] { return screen<ColorBook>()->cameraButton(); }},
        {"colouring share", ColorBook::createScene, [&] { return screen<ColorBook>()->shareButton(); }},
        {"colouring next page", ColorBook::createScene, [&] { return screen<ColorBook>()->nextArrow(); }},
        {"colouring pencil", ColorBook::createScene, [&] { return screen<ColorBook>()->pencil(3); }},
        {"memory card", Memory_View::createScene, [&] { return screen<Memory_View>()->card(1); }},
        {"photo camera", Photo_View::createScene, [&] { return screen<Photo_View>()->photoButton(3); }},
        {"dial key", Calling_Screen::createScene, [&] { return screen<Calling_Screen>()->dialKey(5); }},
        {"chat emoji", Chat::createScene, [&] { return screen<Chat>()->keyboard()->getChildByTag(103); }},
        {"settings button", Chat::createScene, [&] { return panel()->item(5001); }},
        {"home icon", Main_Level_1::createScene, [&] { return icon(304); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        show(c.scene());
        step(1.0);
        clearLines();
        const Vec2 p = worldCentre(c.node());
        down(p.x, p.y);
        frame();
        cancel();
        // Longer than the 0.2 s an icon waits before it opens its activity, so a late reaction to
        // the cancelled touch would be seen as well.
        step(0.6);
        EXPECT_EQ(countTraced("effect-play"), 0);
        EXPECT_EQ(countTraced("scene "), 0);
        EXPECT_EQ(countTraced("saved "), 0);
        EXPECT_TRUE(hostCalls().empty());
        // Screens log the point where a finger lifts as "Vec2(x,y)", and a cancelled touch has no
        // such point.
        for (const std::string& line : logLines) EXPECT_EQ(line.find("Vec2("), std::string::npos) << line;
    }
}

TEST_F(Shell, TallActivityIsSqueezedAndTouchesMapIntoLayerSpace) {
    setFrame(1080, 1920);
    show(Chat::createScene());
    ActivityFrame* layer = screen<ActivityFrame>();
    // The tall screen stretches the layer by 1.2 across and squeezes it to 0.95 upwards, so world
    // and layer coordinates differ on both axes.
    EXPECT_FLOAT_EQ(layer->getScaleX(), 1.2f);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 0.95f);
    clearLines();
    // A point in layer space, seen through the layer's transform.
    Vec2 world = layer->convertToWorldSpace(Vec2(100, 200));
    tap(world.x, world.y);
    // The layer logs the point it was given before the transform, so touches go through the
    // inverse of what the drawing goes through. Otherwise taps would land beside the pictures on
    // tall screens.
    EXPECT_TRUE(logged("Vec2(100.00,200.00)"));
}

TEST_F(Shell, SettingsPanelLocksForPointFourSecondsAfterASettingsTap) {
    show(Chat::createScene());
    SettingPanel* p = panel();
    EXPECT_FALSE(p->item(5002)->isVisible());
    // Closed: a tap where the hidden row lies reaches only the settings button.
    clearLines();
    tapItem(5001);
    step(0.2);
    // Only 0.2 s after the first tap, so inside the lock: the button still logs and sounds, which
    // makes two of each, but the panel stays open instead of closing again.
    tapItem(5001);
    EXPECT_EQ(countLogged("Tag 5001"), 2);
    EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 2);
    EXPECT_EQ(p->isOpen(), 1);
    step(0.6);
    EXPECT_TRUE(p->item(5005)->isVisible());
    // The items stand 105 apart, and 5005 is the fourth after the button: 4 * 105 = 420.
    EXPECT_EQ(p->item(5005)->getPosition().x, p->item(5001)->getPosition().x + 420);
    tapItem(5001);
    EXPECT_EQ(p->isOpen(), 0);
    // Closing slides for 0.5 s and hides the row after that, so the items count as hidden only
    // from then on.
    step(0.6);
    EXPECT_FALSE(p->item(5002)->isVisible());
}

TEST_F(Shell, ReopeningWhileTheRowStillClosesShowsItAndItWorks) {
    // The lock ends at 0.4 s and the slide at 0.5 s, and these gaps fall between the two. If the
    // closing slide's hide still ran after the reopening, it would take the open row away.
    for (double gap : {0.41, 0.45, 0.49}) {
        show(Chat::createScene());
        SettingPanel* p = panel();
        tapItem(5001);
        step(0.6);
        tapItem(5001);
        step(gap);  // the closing slide (0.5 s, then hide) is still under way
        tapItem(5001);
        ASSERT_EQ(p->isOpen(), 1) << gap;
        step(0.6);
        for (int tag : {5002, 5003, 5004, 5005}) {
            EXPECT_TRUE(p->item(tag)->isVisible()) << gap << " " << tag;
            EXPECT_FLOAT_EQ(p->item(tag)->getPositionX(), p->item(5001)->getPositionX() + 105 * (tag - 5001))
                << gap << " " << tag;
        }
        // Being visible is not enough: the item must also answer a touch after the interrupted
        // closing.
        tapItem(5002);
        frame();
        EXPECT_EQ(runningScreen(), "Main_Level_1") << gap;
    }
}

TEST_F(Shell, MutingWorksThroughTheVolumesAndOutlivesThePanel) {
    show(Chat::createScene());
    tapItem(5001);
    step(0.6);
    clearLines();
    tapItem(5003);
    // True means muted, in spite of the name, and the same holds for isMusicOnOff.
    EXPECT_TRUE(isSoundOnOff);
    EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 1);
    EXPECT_EQ(countTraced("effects-volume 0"), 1);
    step(0.5);
    tapItem(5004);
    EXPECT_TRUE(isMusicOnOff);
    EXPECT_EQ(countTraced("music-volume 0"), 1);
    // Music is silenced by its volume alone. It is neither paused nor started again, so it runs on
    // unheard and the background handling can pause and resume it without knowing about the mute.
    EXPECT_EQ(countTraced("music-play"), 0);
    EXPECT_EQ(countTraced("music-pause"), 0);

    clearLines();
    show(Dress_Up::createScene());
    // The new activity has a panel of its own, which takes its pictures from the two globals and
    // sends the effects volume again. The setting therefore holds across scenes.
    EXPECT_EQ(panel()->item(5003)->getNormalImage()->getFileName(), "sound_off.png");
    EXPECT_EQ(panel()->item(5004)->getNormalImage()->getFileName(), "music_off.png");
    EXPECT_EQ(countTraced("effects-volume 0"), 1);

    // Back from the background with music muted: resumed, still at volume 0.
    clearLines();
    screen<ActivityFrame>();
    GameApp app;
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_EQ(countTraced("music-pause"), 1);
    EXPECT_EQ(countTraced("effect-pause-all"), 1);
    EXPECT_EQ(countTraced("music-resume"), 1);
    EXPECT_EQ(countTraced("effect-resume-all"), 1);
    // Coming back sends no volume at all, so the 0 set by the mute stays in force.
    EXPECT_EQ(countTraced("music-volume"), 0);

    step(0.1);
    tapItem(5001);
    step(0.6);
    tapItem(5003);
    EXPECT_FALSE(isSoundOnOff);
    EXPECT_EQ(countTraced("effects-volume 1"), 1);
}

TEST_F(Shell, HomeButtonGoesStraightHome) {
    show(Chat::createScene());
    tapItem(5001);
    step(0.6);
    clearLines();
    tapItem(5002);
    EXPECT_EQ(countTraced("effect-stop-all"), 1);
    // The single tap on the home item traces this sound twice.
    EXPECT_EQ(countTraced("effect-play tap_button.mp3"), 2);
    frame();
    EXPECT_EQ(runningScreen(), "Main_Level_1");
    // Here the way home differs from the back key's, which goes through the splash.
    EXPECT_EQ(countTraced("scene Splash_Screen"), 0);
}

// The back key in the frame of the panel's home button (or of the splash
// giving way) is that same way home: no question to leave a home screen
// nobody has seen yet. Once it is shown, the back key asks.
TEST_F(Shell, ABackKeyOnTheWayHomeDoesNotAskToLeave) {
    show(Chat::createScene());
    tapItem(5001);
    step(0.6);
    tapItem(5002);
    // Comes before the frame that makes the change, so the way home is already chosen but Chat is
    // still the running scene.
    back();
    frame();
    EXPECT_EQ(runningScreen(), "Main_Level_1");
    EXPECT_TRUE(hostCalls().empty());

    show(Splash_Screen::createScene());
    step(0.69);
    // Asks for the change by hand just short of 0.7 s, so that the key is sure to fall between the
    // request and the step that makes it.
    Director::getInstance()->replaceScene(Main_Level_1::createScene());
    back();
    frame();
    EXPECT_EQ(runningScreen(), "Main_Level_1");
    EXPECT_TRUE(hostCalls().empty());
    // Now the home screen has been shown, and the same key asks the host to finish the app.
    back();
    EXPECT_EQ(hostCalls(), std::vector<std::string>{"FinishApp"});
}

TEST_F(Shell, ShareSavesTheActivityWithoutPanelButtons) {
    show(Chat::createScene());
    step(0.1);
    // The row is opened first so that its buttons would be in the picture if the snapshot did not
    // leave them out.
    tapItem(5001);
    step(0.6);
    clearLines();
    tapItem(5005);
    ASSERT_FALSE(hostCalls().empty());
    EXPECT_EQ(hostCalls().back(), "ShowShareDailog");
    EXPECT_EQ(countTraced("saved Image_Save.png 768x1024"), 1);

    int w = 0, h = 0;
    std::vector<uint8_t> saved;
    ASSERT_TRUE(loadImagePremultiplied(writablePath("Image_Save.png"), w, h, saved));
    ASSERT_EQ(w, 768);
    ASSERT_EQ(h, 1024);

    // The same scene drawn with the whole panel hidden must match the snapshot.
    SettingPanel* p = panel();
    p->setVisible(false);
    RenderTexture* reference = RenderTexture::create(768, 1024);
    reference->begin();
    reference->drawNode(screen<ActivityFrame>());
    reference->end();
    p->setVisible(true);
    Image ref = reference->readImage();
    long differing = 0, opaque = 0;
    for (size_t i = 0; i < saved.size(); i += 4) {
        opaque += saved[i + 3] > 200;
        // Compares alpha alone, with a tolerance of 8. Colours are not judged here, so a change of
        // colour over an opaque part would go unnoticed.
        differing += std::abs(int(saved[i + 3]) - int(ref.rgba[i + 3])) > 8;
    }
    // More than half of the 786432 pixels must be opaque; two empty pictures would agree just as
    // well.
    EXPECT_GT(opaque, 768 * 1024 / 2);
    EXPECT_LT(differing, 200);
}

// On the desktop the picture's opener is awaited while the child plays on:
// the panel answers, the child may go home, and the opener's failure is
// still told to the grown-up when it comes.
TEST_F(Shell, ShareOnTheDesktopLetsTheChildPlayOnWhileTheOpenerIsAwaited) {
    const std::string letGo = scratchDir + "/let-go", opener = scratchDir + "/slow-failing-opener";
    ::unlink(letGo.c_str());
    // Stands in for a picture viewer: it waits until the let-go file exists and then fails with
    // status 3. The test thereby decides how long the opener stays busy.
    std::ofstream(opener) << "#!/bin/sh\nwhile [ ! -e '" << letGo << "' ]; do sleep 0.01; done\nexit 3\n";
    ::chmod(opener.c_str(), 0755);
    std::vector<std::string> boxes;
    DesktopHost::Hooks hooks;
    hooks.opener = opener;
    hooks.quit = [] {};
    // Plays the grown-up. The text of each box is recorded; a box with one button is just
    // acknowledged, and one with a choice is answered by the gate reader.
    hooks.choose = [&](const std::string&, const std::string& message, const std::vector<std::string>& buttons, int) {
        boxes.push_back(message);
        return buttons.size() == 1 ? 0 : gate_reader::answer(message, buttons);
    };
    host = nullptr;
    setHost(std::make_unique<DesktopHost>(hooks));

    show(Chat::createScene());
    tapItem(5001);
    step(0.6);
    tapItem(5005);
    // One box for each press the gate asks for and none beyond: the failure has not been reported
    // yet.
    EXPECT_EQ(boxes.size(), size_t(GrownUpGate::kPresses));
    EXPECT_TRUE(logged("share: opened " + writablePath("Image_Save.png") + " with " + opener));
    step(0.5);
    // Muting and going home while the opener is still running shows that waiting for it does not
    // hold up the game.
    tapItem(5003);
    EXPECT_TRUE(isSoundOnOff);
    tapItem(5002);
    frame();
    EXPECT_EQ(runningScreen(), "Main_Level_1");

    // Creating the file is enough to end the script's loop; nothing needs to be in it.
    std::ofstream(letGo).flush();
    // The opener is a real process, so real time has to pass and stepping the game's clock is not
    // enough; frame() gives the game its chance to notice the end. 400 rounds of 5 ms allow at
    // least 2 s before the test gives up.
    for (int i = 0; i < 400 && boxes.size() == size_t(GrownUpGate::kPresses); ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(boxes.size(), size_t(GrownUpGate::kPresses) + 1);
    EXPECT_EQ(boxes.back(), GrownUpGate::sharingFailed());
    EXPECT_TRUE(logged("share: " + opener + " could not open " + writablePath("Image_Save.png") + " (exit status 3)"));
    // The failure is told on the home screen, which the child reached in the meantime, and does
    // not lead away from it.
    EXPECT_EQ(runningScreen(), "Main_Level_1");
    ::unlink(letGo.c_str());
}

TEST_F(Shell, AFailedSnapshotIsNotShared) {
    setWritableDir("/proc/toyphone-cannot-write-here");
    show(Chat::createScene());
    tapItem(5001);
    step(0.6);
    clearLines();
    // Compares with the count before the tap, so that just the calls made by sharing matter.
    size_t before = hostCalls().size();
    tapItem(5005);
    EXPECT_EQ(hostCalls().size(), before);
    EXPECT_FALSE(logged("Tovaro-Share Dailog"));
    // One line names the file that could not be written; the tap's own "Tag" line aside.
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_EQ(logLines[0], "Tag 5005");
    EXPECT_NE(logLines[1].find("Image_Save.png"), std::string::npos) << logLines[1];
}

TEST_F(Shell, TallSnapshotLiftsTheLayerAndPutsItBack) {
    setFrame(1080, 1920);
    show(Chat::createScene());
    tapItem(5001);
    step(0.6);
    clearLines();
    tapItem(5005);
    // The picture is 1350 high instead of 1024, so it takes in the taller part of the layer as
    // well.
    EXPECT_EQ(countTraced("saved Image_Save.png 768x1350"), 1);
    ActivityFrame* layer = screen<ActivityFrame>();
    // For the snapshot the layer's place and scale are changed. They must return to the values a
    // tall activity normally has, 1.2 and 0.95 at the origin, or it would go on being drawn, and
    // touched, in the wrong place.
    EXPECT_FLOAT_EQ(layer->getScaleY(), 0.95f);
    EXPECT_FLOAT_EQ(layer->getScaleX(), 1.2f);
    EXPECT_EQ(layer->getPosition(), Vec2(0, 0));
    EXPECT_EQ(hostCalls().back(), "ShowShareDailog");
}
