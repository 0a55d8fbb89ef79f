#include "shell/Splash_Screen.hpp"

#include "app/Globals.hpp"
#include "app/SceneTable.hpp"
#include "engine/scene/Director.hpp"
#include "engine/base/Log.hpp"
#include "engine/time/Actions.hpp"
#include "shell/ActivityFrame.hpp"
#include "engine/scene/TouchBinding.hpp"

using namespace eng;

namespace {
const char kTitle[] = "title.png";
const char kClosedEyes[] = "Close_Eye1.png";
}  // namespace

Splash_Screen* Splash_Screen::create() { return createAndInit<Splash_Screen>(); }

std::vector<std::string> Splash_Screen::pictureFiles() { return {kTitle, kClosedEyes}; }

bool Splash_Screen::init() {
    if (!Layer::init()) return false;
    Vec2 c = screenCentre();
    m_title = fitSprite(kTitle, c.x, c.y);
    addChild(m_title, 0);

    m_closedEyes = fitSprite(kClosedEyes, c.x + 9, c.y + 130);
    addChild(m_closedEyes, 10);
    m_closedEyes->runAction(RepeatForever::create(Sequence::create(
        {Show::create(), DelayTime::create(0.2f), Hide::create(), DelayTime::create(3.f)})));

    scheduleOnce([this](float dt) { OpenLevelScreen(dt); }, 0.7f, "OpenLevelScreen");
    if (isIphone5) setScaleY(0.75f);

    TouchHandlers touch;
    touch.ended = [this](Touch*) { eng::log("Vec2(%0.2f,%0.2f)", m_lastTouch.x, m_lastTouch.y); };
    m_touchListener = bindTouches(this, m_lastTouch, touch);
    // Every key, the back key included, is ignored while the title shows.
    bindKeyReleases(this, [](int) {});
    return true;
}

void Splash_Screen::OpenLevelScreen(float) {
    // A page still fetching the home screen's pictures (the pack right after
    // the first) keeps the title up until they are in, rather than showing
    // the waiting screen between, and says every second that it still
    // waits (the page asks again for what failed).
    if (!scenePacksReady(SceneId::Home)) {
        if (m_looksForHome++ % 10 == 0) hurryScenePacks(SceneId::Home);
        scheduleOnce([this](float dt) { OpenLevelScreen(dt); }, 0.1f, "OpenLevelScreen");
        return;
    }
    Director::getInstance()->replaceScene(::createScene(SceneId::Home));
}

void Splash_Screen::setTouchOn() { m_touchListener->setEnabled(true); }
void Splash_Screen::setTouchOff() { m_touchListener->setEnabled(false); }
