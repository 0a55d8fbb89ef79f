/*
 * Builds the parts that activity screens share and wires their input. frameStart() stores the
 * config and makes the panel, background and content layer. addPhoneAndStatus() needs both the
 * config and the layer, since it hangs its pieces under frameParent() at the configured depths.
 * frameEnd() then starts the clock timer and routes touches and keys to the virtual handlers. The
 * free functions derive position and scale from the window size.
 */
#include "shell/ActivityFrame.hpp"

#include <cstdio>

#include "app/Globals.hpp"
#include "app/SceneTable.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/scene/Director.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/Random.hpp"
#include "engine/time/Actions.hpp"
#include "engine/time/Animation.hpp"
#include "engine/scene/TouchBinding.hpp"
#include "shell/SettingPanel.hpp"

using namespace eng;

Vec2 screenCentre() {
    Size win = Director::getInstance()->getWinSize();
    return Vec2(win.width / 2, win.height / 2);
}

// Each axis is scaled on its own, against 768 x 1024 upright and 1024 x 768 lying. A 768 x 1024 or
// 1024 x 768 window gives (1, 1), while 768 x 1280 gives (1, 1.25), so pictures stretch to fill
// instead of keeping their proportions. A square window divides both sides by 1024.
Vec2 fitScale() {
    Size win = Director::getInstance()->getWinSize();
    float sx = win.width < win.height ? win.width / 768.f : win.width / 1024.f;
    float sy = win.width > win.height ? win.height / 768.f : win.height / 1024.f;
    return Vec2(sx, sy);
}

// Only the size is fitted; x and y are used as given, so callers pass window positions such as
// screenCentre().
Sprite* fitSprite(const std::string& file, float x, float y) {
    Sprite* s = Sprite::create(file);
    Vec2 fit = fitScale();
    s->setPosition(x, y);
    s->setScale(fit.x, fit.y);
    return s;
}

// Only the minute is padded: (9, 5) gives "9:05" and (9, 10) gives "9:10".
std::string ActivityFrame::clockText(int hour, int minute) {
    char text[16];
    if (minute > 9)
        std::snprintf(text, sizeof text, "%d:%d", hour, minute);
    else
        std::snprintf(text, sizeof text, "%d:0%d", hour, minute);
    return text;
}

bool ActivityFrame::frameStart(const FrameConfig& config) {
    if (!Layer::init()) return false;
    m_config = config;
    Vec2 c = screenCentre();
    m_settingPanel = SettingPanel::create();
    addChild(m_settingPanel, config.settingsZ);
    // On this path config.contentLayer is not consulted: the layer is made regardless, because the
    // background needs it as parent.
    if (config.backgroundInContent) {
        m_contentLayer = Layer::create();
        addChild(m_contentLayer);
        m_background = fitSprite(config.background, c.x, c.y);
        m_contentLayer->addChild(m_background, 0);
        return true;
    }
    m_background = fitSprite(config.background, c.x, c.y);
    addChild(m_background, 0);
    if (config.contentLayer) {
        m_contentLayer = Layer::create();
        addChild(m_contentLayer);
    }
    return true;
}

// Falls back to the frame itself while there is no content layer, either because frameStart() has
// not run or because the config asked for none. The cast is needed since a const method hands out
// a node that callers add children to.
Node* ActivityFrame::frameParent() const {
    return m_contentLayer ? static_cast<Node*>(m_contentLayer) : const_cast<ActivityFrame*>(this);
}

void ActivityFrame::addPhoneAndStatus() {
    Vec2 c = screenCentre();
    Node* parent = frameParent();
    m_phone = fitSprite("New_Phone.png", c.x, c.y);
    parent->addChild(m_phone, m_config.phoneZ);

    LocalTime now = localTime();
    m_clock = Label::createWithTTF(clockText(now.hour, now.minute), "GOTHICI.ttf", 38, Size(),
                                   HAlign::Left, VAlign::Top);
    m_clock->setPosition(c.x, 840);
    m_clock->setColor(Color3B(152, 11, 97));
    m_clock->enableBold();
    parent->addChild(m_clock, m_config.statusZ);

    m_signal = Sprite::create("Tawore_4.png");
    m_signal->setPosition(190, 840);
    parent->addChild(m_signal, m_config.statusZ);
    m_battery = Sprite::create("Betrry_4.png");
    m_battery->setPosition(580, 840);
    parent->addChild(m_battery, m_config.statusZ);

    auto frames = [](const char* pattern) {
        std::vector<std::string> names;
        for (int i = 1; i <= 4; ++i) {
            char name[32];
            // Numbers run from 1 to 4, so "Tawore_%d.png" yields "Tawore_1.png" to "Tawore_4.png".
            // The buffer holds 31 characters and the terminator; a longer name would be cut.
            std::snprintf(name, sizeof name, pattern, i);
            names.push_back(name);
        }
        return names;
    };
    Animation* signal = Animation::create(frames("Tawore_%d.png"), 0.8f, kRepeatForever);
    Animation* battery = Animation::create(frames("Betrry_%d.png"), 0.3f, kRepeatForever);
    m_battery->runAction(Animate::create(battery));
    m_signal->runAction(Animate::create(signal));
}

void ActivityFrame::frameEnd() {
    schedule([this](float dt) { SetTime(dt); }, 60.f, "SetTime");
    if (isIphone5) {
        setScaleY(0.95f);
        setScaleX(1.2f);
    }
    TouchHandlers touch;
    // The lambdas call the virtual handlers, so an activity changes its touch behaviour by
    // overriding them, without binding again.
    touch.began = [this](Touch* t) { return onTouchBegan(t); };
    touch.moved = [this](Touch* t) { onTouchMoved(t); };
    touch.ended = [this](Touch* t) { onTouchEnded(t); };
    touch.cancelled = [this](Touch* t) { onTouchCancelled(t); };
    // Kept so that setTouchOn() and setTouchOff() can switch it; until here it is null and both do
    // nothing. The key listener is not kept, so the back key still works while touches are off.
    m_touchListener = bindTouches(this, m_lastTouch, touch);
    bindKeyReleases(this, [this](int code) { onKeyReleased(code); });
}

// Reads the local time afresh instead of adding up dt, so uneven ticks cannot make the clock
// drift. The timer also runs in a frame that skipped addPhoneAndStatus(), where m_clock is null
// and only the log line is written.
void ActivityFrame::SetTime(float) {
    LocalTime now = localTime();
    eng::log("Call Min %d", now.minute);
    if (m_clock) m_clock->setString(clockText(now.hour, now.minute));
}

void ActivityFrame::setTouchOn() {
    if (m_touchListener) m_touchListener->setEnabled(true);
}

void ActivityFrame::setTouchOff() {
    if (m_touchListener) m_touchListener->setEnabled(false);
}

bool ActivityFrame::onTouchBegan(Touch*) { return true; }

void ActivityFrame::onTouchMoved(Touch*) {}

void ActivityFrame::onTouchEnded(Touch*) { logTouchPoint(); }

void ActivityFrame::onTouchCancelled(Touch*) {}

void ActivityFrame::logTouchPoint() const { eng::log("Vec2(%0.2f,%0.2f)", m_lastTouch.x, m_lastTouch.y); }

// Leaves for the Splash scene on the back key and ignores other keys. An override replaces this
// whole way out unless it calls the base method.
void ActivityFrame::onKeyReleased(int keyCode) {
    if (keyCode != kKeyBack) return;
    Audio& audio = Audio::instance();
    // Comes before playEffect(), or it would silence the sound started there as well.
    audio.stopAllEffects();
    audio.playEffect("chat.mp3", false, 1.f, 0.f, 1.f);
    Director::getInstance()->replaceScene(::createScene(SceneId::Splash));
}
