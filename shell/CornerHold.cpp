/*
 * Times a finger resting in the corner and, when the hold is complete, asks the gate with
 * openCorner as the follow-up. m_finger is -1 while idle and otherwise the id of the timed touch;
 * a scheduled call under kHoldKey runs beside it, and letGo resets both.
 */
#include "shell/CornerHold.hpp"

#include "app/PlayTime.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "platform/PlatformHelper.hpp"

using namespace eng;

namespace {
// In front of any layer a screen adds.
constexpr int kFront = 100000;
const char kHoldKey[] = "CornerHold";
}  // namespace

CornerHold* CornerHold::create() { return createAndInit<CornerHold>(); }

bool CornerHold::init() {
    if (!Node::init()) return false;
    auto* listener = EventListenerTouchOneByOne::create();
    // It watches without taking the touch from the screen behind.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* t) {
        // One finger is timed at once, and it must come down inside the corner: sliding in from
        // outside starts nothing.
        if (m_finger >= 0 || !inCorner(t->getLocation())) return false;
        m_finger = t->id;
        scheduleOnce([this](float) { held(); }, kHoldSeconds, kHoldKey);
        return true;
    };
    listener->onTouchMoved = [this](Touch* t) {
        if (t->id == m_finger && !inCorner(t->getLocation())) letGo(t);
    };
    listener->onTouchEnded = [this](Touch* t) { letGo(t); };
    listener->onTouchCancelled = [this](Touch* t) { letGo(t); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void CornerHold::watch(Scene* scene, SceneId id) {
    if (id == SceneId::ParentCorner) return;
    if (CornerHold* hold = create()) scene->addChild(hold, kFront);
}

bool CornerHold::inCorner(const Vec2& world) {
    const Size win = Director::getInstance()->getWinSize();
    // In a window of 768 x 1024 this is x 668 to 768 and y 924 to 1024, edges included.
    return world.x >= win.width - kSize && world.x <= win.width && world.y >= win.height - kSize &&
           world.y <= win.height;
}

void CornerHold::letGo(Touch* touch) {
    // Another finger lifting must not end the hold.
    if (touch->id != m_finger) return;
    m_finger = -1;
    unschedule(kHoldKey);
}

void CornerHold::held() {
    // Cleared first, so that the cancels set off below find no matching id in letGo.
    m_finger = -1;
    // Whatever the finger pressed on the screen lets go without acting.
    Director::getInstance()->getEventDispatcher()->cancelAllTouches();
    PlatformHelper::askGrownUp("open the grown-ups' corner", &CornerHold::openCorner);
}

void CornerHold::openCorner() {
    PlayTime::stop();
    Audio::instance().stopAllEffects();
    Director::getInstance()->replaceScene(::createScene(SceneId::ParentCorner));
}
