/*
 * Builds the home scene once in init, then leaves it to timers, actions and callbacks. The icons
 * come from the kActivities table: each button carries its activity's tag, a release stores that
 * tag in m_selectedTag, and a timer 0.2 s later looks the activity up by it and replaces the
 * scene. The panel's inner height follows from the number of icon rows. Positions are given before
 * the layer's own scaling, which squeezes everything to 0.75 of its height when isIphone5 is set.
 */
#include "shell/Main_Level_1.hpp"

#include <algorithm>

#include "app/Activities.hpp"
#include "app/GameApp.hpp"
#include "app/Globals.hpp"
#include "app/SceneTable.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/scene/Director.hpp"
#include "engine/base/Log.hpp"
#include "engine/widgets/Button.hpp"
#include "engine/widgets/ScrollView.hpp"
#include "engine/time/Actions.hpp"
#include "platform/PlatformHelper.hpp"
#include "shell/ActivityFrame.hpp"
#include "engine/scene/TouchBinding.hpp"

using namespace eng;

namespace {

// A cloud goes from start to a, then shuttles between b and a, each leg lasting the given seconds.
struct CloudPath {
    Vec2 start;
    float seconds;
    Vec2 a;
    Vec2 b;
};

// The second cloud's a equals its start, so it stands still for its first 13 s and only then sets
// off. The third starts 10 units above its track and sinks to it on the first leg.
const CloudPath kClouds[3] = {
    {{1000, 850}, 8.f, {580, 850}, {1000, 850}},
    {{80, 700}, 13.f, {80, 700}, {1000, 700}},
    {{-40, 450}, 10.f, {1000, 440}, {-40, 440}},
};

// The icons stand in two columns of four, up the left one, then up the
// right; more go on below them in fours, so that the first eight keep their
// places under the top of the panel (where its opening glide ends).
int iconColumn(size_t index) { return static_cast<int>(index / 4 % 2); }
// Rows counted from the top of the panel.
int iconRowFromTop(size_t index) {
    // Index 0 gives row 3 and index 3 row 0; index 8 gives row 4 and index 11 row 7, and index 12
    // is back at row 4, in the right column.
    return static_cast<int>(index < 8 ? 3 - index % 4 : index / 8 * 4 + index % 4);
}
int iconRows() {
    int rows = 0;
    // The last icon need not be the lowest: with 13 icons, index 12 is in row 4 but index 11 in
    // row 7, so the count is 8.
    for (size_t i = 0; i < kActivityCount; ++i) rows = std::max(rows, iconRowFromTop(i) + 1);
    return rows;
}

}  // namespace

Main_Level_1* Main_Level_1::create() { return createAndInit<Main_Level_1>(); }

bool Main_Level_1::init() {
    if (!Layer::init()) return false;
    Vec2 c = screenCentre();
    m_background = fitSprite("Level_Bg.png", c.x, c.y);
    addChild(m_background, 0);

    for (int i = 0; i < 3; ++i) {
        const CloudPath& p = kClouds[i];
        Sprite* cloud = fitSprite("Cloud.png", p.start.x, p.start.y);
        addChild(cloud, 0);
        cloud->runAction(RepeatForever::create(Sequence::create({
            MoveTo::create(p.seconds, p.a),
            CallFunc::create([cloud] { cloud->setScale(-1.f, 1.f); }),
            MoveTo::create(p.seconds, p.b),
            CallFunc::create([cloud] { cloud->setScale(1.f, 1.f); }),
        })));
        m_clouds[i] = cloud;
    }

    m_flowers[0] = fitSprite("Flower_1.png", 180, 180 - iphonePos);
    addChild(m_flowers[0], 0);
    m_flowers[1] = fitSprite("Flower_1.png", 580, 200 - iphonePos);
    addChild(m_flowers[1], 0);
    m_grass = fitSprite("Grass.png", 384, 60 - iphonePos);
    // Above the panel's 10, so the icons scroll behind the grass.
    addChild(m_grass, 11);

    m_panel = ScrollView::create();
    m_panel->setTouchEnabled(true);
    // Four rows give 1500. Whatever the count, the lowest row lands at 250, here 1500 - 290 - 3 *
    // 320.
    const float inner = 220.f + 320.f * static_cast<float>(iconRows());
    m_panel->setInnerContainerSize(Size(768, inner));
    if (isIphone5) {
        m_panel->setContentSize(Size(768, 1350));
        m_panel->setPosition(Vec2(0, 70 - iphonePos));
    } else {
        m_panel->setContentSize(Size(768, 1024));
        m_panel->setPosition(Vec2(0, 80));
    }
    m_panel->setAnchorPoint(Vec2(0, 0));
    m_panel->setScrollBarEnabled(false);
    m_panel->setBounceEnabled(true);
    m_panel->setDirection(ScrollView::Direction::Vertical);
    addChild(m_panel, 10);
    m_panel->scrollToBottom(0.f, false);

    for (size_t i = 0; i < kActivityCount; ++i) {
        const Activity& activity = kActivities[i];
        Button* icon = Button::create(activity.icon);
        icon->setTag(activity.tag);
        icon->setPosition(Vec2(220.f + 320.f * static_cast<float>(iconColumn(i)),
                               inner - 290.f - 320.f * static_cast<float>(iconRowFromTop(i))));
        icon->addTouchEventListener(
            [this](Ref* sender, Button::TouchEventType type) { buttonPressed(sender, static_cast<int>(type)); });
        m_panel->addChild(icon);
        icon->setZoomScale(0.f);
    }

    if (isIphone5) setScaleY(0.75f);
    scheduleOnce([this](float dt) { Scr_Efect(dt); }, 0.2f, "Scr_Efect");

    TouchHandlers touch;
    touch.ended = [this](Touch*) { eng::log("Vec2(%0.2f,%0.2f)", m_lastTouch.x, m_lastTouch.y); };
    m_touchListener = bindTouches(this, m_lastTouch, touch);
    bindKeyReleases(this, [](int code) {
        if (code != kKeyBack) return;
        // A back key pressed on the way here (with the panel's home button,
        // or as the splash gave way) was that same step home: nobody has
        // seen this screen yet to ask to leave it.
        if (Director::getInstance()->getEventDispatcher()->sendingHeldKey()) return;
        // Stopping comes first, or it would cut off the sound started next.
        Audio::instance().stopAllEffects();
        Audio::instance().playEffect("chat.mp3", false, 1.f, 0.f, 1.f);
        if (auto* app = dynamic_cast<GameApp*>(Application::getInstance()))
            app->FinishApp();
        else
            PlatformHelper::finishApp();
    });
    return true;
}

void Main_Level_1::Scr_Efect(float) { m_panel->scrollToTop(0.5f, false); }

void Main_Level_1::buttonPressed(Ref* sender, int eventType) {
    if (eventType != static_cast<int>(Button::TouchEventType::Ended)) return;
    auto* icon = static_cast<Node*>(sender);
    Audio::instance().playEffect("chat.mp3", false, 1.f, 0.f, 1.f);
    icon->runAction(Sequence::create({FadeTo::create(0.15f, 170), FadeTo::create(0.15f, 255)}));
    // Read only when the timer fires, so if another icon is released within the 0.2 s, the later
    // one decides what opens.
    m_selectedTag = icon->getTag();
    scheduleOnce([this](float dt) { goto_play(dt); }, 0.2f, "goto_play");
}

void Main_Level_1::goto_play(float) {
    eng::log("ACount %d", m_selectedTag);
    const Activity* activity = activityWithTag(m_selectedTag);
    // A tag that matches no activity leaves the home screen up.
    if (!activity) return;
    if (activity != &kActivities[0]) eng::log("BCount %d", m_selectedTag);
    // The leading :: is needed: inside this class a plain createScene finds the static member,
    // which takes no scene id.
    Director::getInstance()->replaceScene(::createScene(activity->scene));
}

// Needs a finished init, as m_touchListener is null until then.
void Main_Level_1::setTouchOn() { m_touchListener->setEnabled(true); }
void Main_Level_1::setTouchOff() { m_touchListener->setEnabled(false); }
