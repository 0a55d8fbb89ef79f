#include "shell/Parent_Corner.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/GameApp.hpp"
#include "app/Globals.hpp"
#include "app/PlayTime.hpp"
#include "app/SceneTable.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/platform/Application.hpp"
#include "engine/scene/Director.hpp"
#include "platform/PlatformHelper.hpp"
#include "engine/scene/TouchBinding.hpp"

using namespace eng;

namespace {

// The corner's pieces lie on the lines its background is drawn for
// (tools/art/grownups.py): the tracks, the limits and the two buttons.
constexpr float kMusicY = 770, kEffectsY = 640, kLimitsY = 455;
// Where a knob's centre goes at 0 % and at 100 %.
constexpr float kTrackLeft = 173, kTrackRight = 573;
constexpr float kValueX = 668;
// How far from a track a touch still takes its knob.
constexpr float kTrackReach = 44;

void playTap() { Audio::instance().playEffect("tap_button.mp3", false, 1.f, 0.f, 1.f); }

std::string limitPicture(int minutes, bool chosen) {
    return "Corner_Limit_" + std::to_string(minutes) + (chosen ? "_On.png" : ".png");
}

Button* button(const std::string& picture, std::function<void()> onPress) {
    Button* b = Button::create(picture);
    b->setZoomScale(0.05f);
    b->addTouchEventListener([press = std::move(onPress)](Ref*, Button::TouchEventType type) {
        if (type == Button::TouchEventType::Ended) press();
    });
    return b;
}

}  // namespace

Parent_Corner* Parent_Corner::create() { return createAndInit<Parent_Corner>(); }

bool Parent_Corner::init() {
    if (!Layer::init()) return false;
    const Vec2 c = screenCentre();
    addChild(fitSprite("Corner_Bg.png", c.x, c.y), 0);

    addSlider(Music, &musicVolumePercent, kMusicY);
    addSlider(Effects, &effectsVolumePercent, kEffectsY);
    addLimits(kLimitsY);

    m_play = button("Corner_Play.png", [this] { backToPlay(); });
    m_play->setPosition(Vec2(384, 240));
    addChild(m_play, 1);
    m_leave = button("Corner_Leave.png", [this] { leave(); });
    m_leave->setPosition(Vec2(384, 118));
    addChild(m_leave, 1);

    // Coming from the goodnight scene, the music is heard again.
    Audio::instance().setBackgroundMusicVolume(musicVolume());
    Audio::instance().setEffectsVolume(effectsVolume());

    if (isIphone5) setScaleY(0.75f);

    TouchHandlers touch;
    touch.began = [this](Touch* t) { return onTouchBegan(t); };
    touch.moved = [this](Touch* t) { onTouchMoved(t); };
    touch.ended = [this](Touch* t) { onTouchEnded(t); };
    EventListenerTouchOneByOne* listener = bindTouches(this, m_lastTouch, touch);
    listener->onTouchCancelled = [this](Touch*) { m_dragging = -1; };
    bindKeyReleases(this, [this](int code) {
        if (code == kKeyBack) backToPlay();
    });
    return true;
}

void Parent_Corner::addSlider(Level level, int32_t* percent, float y) {
    Slider& s = m_sliders[level];
    s.percent = percent;
    s.y = y;
    s.knob = Sprite::create("Corner_Knob.png");
    addChild(s.knob, 2);
    s.value = Sprite::create();
    s.value->setPosition(kValueX, y);
    addChild(s.value, 1);
    showLevel(level);
}

void Parent_Corner::addLimits(float y) {
    for (size_t i = 0; i < kLimits.size(); ++i) {
        const int minutes = kLimits[i];
        Button* b = button(limitPicture(minutes, false), [this, minutes] {
            playTap();
            chooseLimit(minutes);
        });
        b->setPosition(Vec2(134 + 100 * static_cast<float>(i), y));
        addChild(b, 1);
        m_limits[i] = b;
    }
    showLimit();
}

int Parent_Corner::percentAt(float x) const {
    const float t = (x - kTrackLeft) / (kTrackRight - kTrackLeft);
    const int steps = static_cast<int>(std::lround(t * 100 / kLevelStep));
    return std::clamp(steps * kLevelStep, 0, 100);
}

Vec2 Parent_Corner::trackPoint(Level level, int percent) const {
    return Vec2(kTrackLeft + (kTrackRight - kTrackLeft) * static_cast<float>(percent) / 100.f, m_sliders[level].y);
}

Vec2 Parent_Corner::knobPosition(Level level) const { return m_sliders[level].knob->getPosition(); }

Button* Parent_Corner::limitButton(int minutes) const {
    for (size_t i = 0; i < kLimits.size(); ++i)
        if (kLimits[i] == minutes) return m_limits[i];
    return nullptr;
}

void Parent_Corner::showLevel(Level level) {
    Slider& s = m_sliders[level];
    s.knob->setPosition(trackPoint(level, *s.percent));
    s.value->setTexture("Corner_Level_" + std::to_string(*s.percent) + ".png");
}

void Parent_Corner::setLevel(Level level, int percent) {
    percent = std::clamp((percent + kLevelStep / 2) / kLevelStep * kLevelStep, 0, 100);
    Slider& s = m_sliders[level];
    if (*s.percent == percent) return;
    *s.percent = percent;
    showLevel(level);
    // Heard at once: the music while it plays, the effects from the next one on.
    if (level == Music)
        Audio::instance().setBackgroundMusicVolume(musicVolume());
    else
        Audio::instance().setEffectsVolume(effectsVolume());
}

void Parent_Corner::showLimit() {
    for (size_t i = 0; i < kLimits.size(); ++i)
        m_limits[i]->loadTextureNormal(limitPicture(kLimits[i], kLimits[i] == playLimitMinutes));
}

void Parent_Corner::chooseLimit(int minutes) {
    if (std::find(kLimits.begin(), kLimits.end(), minutes) == kLimits.end()) return;
    playLimitMinutes = minutes;
    showLimit();
}

void Parent_Corner::backToPlay() {
    playTap();
    PlayTime::start();
    Director::getInstance()->replaceScene(::createScene(SceneId::Home));
}

void Parent_Corner::leave() {
    playTap();
    if (auto* app = dynamic_cast<GameApp*>(Application::getInstance()))
        app->FinishApp();
    else
        PlatformHelper::finishApp();
}

bool Parent_Corner::onTouchBegan(Touch*) {
    m_dragging = -1;
    for (int level : {Music, Effects}) {
        if (std::fabs(m_lastTouch.y - m_sliders[level].y) <= kTrackReach &&
            m_lastTouch.x >= kTrackLeft - kTrackReach && m_lastTouch.x <= kTrackRight + kTrackReach) {
            m_dragging = level;
            setLevel(static_cast<Level>(level), percentAt(m_lastTouch.x));
        }
    }
    return true;
}

void Parent_Corner::onTouchMoved(Touch*) {
    if (m_dragging >= 0) setLevel(static_cast<Level>(m_dragging), percentAt(m_lastTouch.x));
}

void Parent_Corner::onTouchEnded(Touch*) {
    // A sample at the new level, so that the grown-up hears where the effects are.
    if (m_dragging == Effects) playTap();
    m_dragging = -1;
}
