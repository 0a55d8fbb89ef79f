/*
 * Shows the living character and serves the three thumbs through one table. init fills m_items
 * with a thumb, the counter it steps, the worn sprite and the place of the burst; onTouchBegan
 * finds the row under the finger and choose applies it. The counters outlive the scene, so a
 * character built later wears the last choice.
 */
#include "activities/dressup/Dress_Up.hpp"

#include "app/Globals.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "engine/time/Actions.hpp"

using namespace eng;

namespace {

void play(const char* file) { Audio::instance().playEffect(file, false, 1.f, 0.f, 1.f); }

}  // namespace

bool Dress_Up::init() {
    FrameConfig config;
    config.settingsZ = 30;
    config.background = "calling_Bg_1.png";
    config.contentLayer = false;
    config.phoneZ = 20;
    config.statusZ = 20;
    if (!frameStart(config)) return false;
    const Vec2 c = screenCentre();
    m_backdrop = fitSprite("Dressup_Bg.png", c.x - 3, c.y - 60);
    addChild(m_backdrop, 0);
    addPhoneAndStatus();

    m_characterLayer = Layer::create();
    m_characterLayer->setScale(0.95f);
    m_characterLayer->setPosition(0, -20);
    addChild(m_characterLayer);
    m_character = Character::addTo(m_characterLayer);

    m_character.closedEyes->runAction(RepeatForever::create(
        Sequence::create({Show::create(), DelayTime::create(0.2f), Hide::create(), DelayTime::create(3.f)})));
    // Breathing: X is held at 0.95 while Y sinks to 0.92 and returns, two seconds a round.
    m_characterLayer->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(1.f, 0.95f, 0.92f), ScaleTo::create(1.f, 0.95f, 0.95f)})));

    m_crownThumb = fitSprite("Crown_Thumb.png", c.x, c.y - 390);
    addChild(m_crownThumb, 0);
    m_dressThumb = fitSprite("Dress_Thumb.png", c.x - 150, c.y - 390);
    addChild(m_dressThumb, 0);
    m_purseThumb = fitSprite("Purse_Thumb.png", c.x + 150, c.y - 390);
    addChild(m_purseThumb, 0);

    // The rows copy sprite pointers, so the character and the thumbs must exist before this point.
    m_items[0] = {m_dressThumb, &Dress_count, m_character.dress, kDressPicture, Vec2(384, 462)};
    m_items[1] = {m_crownThumb, &Crown_count, m_character.crown, kCrownPicture, Vec2(c.x - 6, c.y + 310)};
    m_items[2] = {m_purseThumb, &Purse_count, m_character.purse, kPursePicture, Vec2(c.x + 118, c.y - 62)};

    frameEnd();
    return true;
}

bool Dress_Up::onTouchBegan(Touch*) {
    for (const Item& item : m_items) {
        // A thumb still pressing ignores the tap; the next thumb under the finger may take it.
        if (!item.thumb->getBoundingBox().containsPoint(m_lastTouch)) continue;
        if (item.thumb->getNumberOfRunningActions() > 0) continue;
        choose(item);
        break;
    }
    return true;
}

void Dress_Up::choose(const Item& item) {
    play("btn_click.mp3");
    // The press is also the lock: onTouchBegan skips a thumb with a running action, so this one
    // cannot step again for 0.4 s.
    item.thumb->runAction(Sequence::create({ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, 1.f)}));
    *item.count += 1;
    // Wraps past the last variant: 5 becomes 6, while 6 becomes 7 and then 1.
    if (*item.count > 6) *item.count = 1;
    item.worn->setTexture(numberedName(item.pattern, *item.count));
    ParticleSystem* burst = ParticleSystem::create("ToolCompleteParticle.plist");
    burst->setPosition(item.burst);
    addChild(burst, 10);
    play("dianti2.mp3");
}
