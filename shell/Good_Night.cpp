#include "shell/Good_Night.hpp"

#include "app/Globals.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/scene/Director.hpp"
#include "engine/time/Actions.hpp"
#include "engine/scene/TouchBinding.hpp"

using namespace eng;

Good_Night* Good_Night::create() { return createAndInit<Good_Night>(); }

bool Good_Night::init() {
    if (!Layer::init()) return false;
    const Vec2 c = screenCentre();
    const Vec2 fit = fitScale();
    addChild(fitSprite("Phone_Bg_1.png", c.x, c.y), 0);
    addChild(fitSprite("Blue_Bg.png", c.x, c.y), 1);
    m_night = fitSprite("Night_Screen.png", c.x, c.y);
    m_night->setOpacity(0);
    m_night->runAction(FadeTo::create(kDimSeconds, 255));
    addChild(m_night, 2);
    addChild(fitSprite("New_Phone.png", c.x, c.y), 3);

    m_face = fitSprite("Sleep_Face.png", c.x, c.y + 20);
    m_face->setOpacity(0);
    // It shows once the screen is dark, then breathes slowly for a while and
    // lies still, so that a phone left on all night has nothing to draw.
    m_face->runAction(Sequence::create(
        {DelayTime::create(kDimSeconds * 0.6f), FadeTo::create(1.5f, 255),
         Repeat::create(Sequence::create({ScaleTo::create(2.f, fit.x * 1.04f, fit.y * 1.04f),
                                          ScaleTo::create(2.f, fit.x, fit.y)}),
                        kBreaths)}));
    addChild(m_face, 4);

    // Above the cap's bobble, rising inside the screen.
    const Vec2 zzzStart(c.x + 236, c.y + 238);
    m_zzz = fitSprite("Sleep_Zzz.png", zzzStart.x, zzzStart.y);
    m_zzz->setOpacity(0);
    m_zzz->runAction(Sequence::create(
        {DelayTime::create(kDimSeconds + 1.f),
         Repeat::create(Sequence::create({MoveTo::create(0.f, zzzStart),
                                          Spawn::create({MoveBy::create(3.f, Vec2(10, 90)),
                                                         Sequence::create({FadeTo::create(1.f, 255),
                                                                           DelayTime::create(1.f),
                                                                           FadeTo::create(1.f, 0)})}),
                                          DelayTime::create(1.5f)}),
                        kBreaths)}));
    addChild(m_zzz, 5);

    // Only the lullaby: the music rests until play starts again.
    Audio::instance().setBackgroundMusicVolume(0.f);
    Audio::instance().playEffect("lullaby.mp3", false, 1.f, 0.f, 1.f);

    if (isIphone5) {
        setScaleY(0.95f);
        setScaleX(1.2f);
    }

    TouchHandlers touch;
    touch.began = [this](Touch*) {
        chime();
        return true;
    };
    bindTouches(this, m_lastTouch, touch);
    // The back key, like every other key, does nothing here.
    bindKeyReleases(this, [](int) {});
    return true;
}

void Good_Night::chime() {
    const double now = Director::getInstance()->getTime();
    if (now - m_chimedAt < kChimeSeconds) return;
    m_chimedAt = now;
    Audio::instance().playEffect("night_chime.mp3", false, 1.f, 0.f, 1.f);
}
