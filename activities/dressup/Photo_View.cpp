/*
 * Stages the photo shoot and acts on its three buttons when a finger lifts. init stacks
 * background, prince, character layer and rose effect in the content layer and starts their
 * endless breathing and blinking. After that onTouchEnded passes each hit button to
 * nextBackground, nextRose or takePhoto. The background number names the picture now on show,
 * whereas the rose number names the one to come.
 */
#include "activities/dressup/Photo_View.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/scene/Director.hpp"
#include "engine/base/Log.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "engine/time/Actions.hpp"
#include "platform/PlatformHelper.hpp"
#include "shell/SettingPanel.hpp"
#include "shell/Snapshot.hpp"

using namespace eng;

bool Photo_View::init() {
    FrameConfig config;
    config.settingsZ = 20;
    config.background = "Phone_Bg_1.png";
    config.phoneZ = 10;
    config.statusZ = 10;
    if (!frameStart(config)) return false;
    const Vec2 c = screenCentre();
    const Vec2 fit = fitScale();

    m_photoBackground = fitSprite("Photoshoot_Bg_1.png", c.x - 3, c.y - 60);
    m_contentLayer->addChild(m_photoBackground, 0);
    addPhoneAndStatus();

    m_prince = Sprite::create("prince_Photoshoot.png");
    m_prince->setPosition(520, 300);
    m_prince->setScale(fit.x * 0.9f, fit.y * 0.9f);
    m_prince->setAnchorPoint(Vec2(0.6f, 0.3f));
    m_contentLayer->addChild(m_prince, 0);
    m_princeEyes = Sprite::create("prince_Close_Eye.png");
    // The position is in the prince's own space, because the eyes are his child; they follow his
    // breathing without actions of their own for it.
    m_princeEyes->setPosition(92.47f, 373.03f);
    m_prince->addChild(m_princeEyes);
    m_prince->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(1.f, 0.9f, 0.87f), ScaleTo::create(1.f, 0.9f, 0.9f)})));
    m_princeEyes->runAction(RepeatForever::create(
        Sequence::create({Show::create(), DelayTime::create(0.2f), Hide::create(), DelayTime::create(1.8f)})));

    // Added after the prince, so the character stands in front of him.
    m_characterLayer = Layer::create();
    // Just the starting size: the breathing below takes X to 0.67 and then keeps it there.
    m_characterLayer->setScale(0.63f);
    m_characterLayer->setPosition(-100, -130);
    m_contentLayer->addChild(m_characterLayer);

    // Effect 4 opens the scene and the number starts at 1, so the taps show 1, 2, 3, 4 and then 1
    // again. Added after the character layer at the same z, the effect is drawn over the
    // character.
    m_rose = addRose("rose4.plist");
    m_roseNumber = 1;

    m_character = Character::addTo(m_characterLayer);
    // The blink begins with a 0.3 s wait, during which the lids would otherwise show closed.
    m_character.closedEyes->setVisible(false);
    // One round takes 1.6 s against 2 s for the prince, so the two do not blink in step.
    m_character.closedEyes->runAction(RepeatForever::create(Sequence::create(
        {DelayTime::create(0.3f), Show::create(), DelayTime::create(0.2f), Hide::create(), DelayTime::create(1.1f)})));
    m_characterLayer->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(1.f, 0.67f, 0.64f), ScaleTo::create(1.f, 0.67f, 0.65f)})));

    // Slot 0 stays null so that the index equals the number in the file name; the buttons stand at
    // x 240, 390 and 540.
    for (int i = 1; i <= 3; ++i) {
        m_photoButtons[i] = Sprite::create(numberedName("Photo_Btn_%d.png", i));
        m_photoButtons[i]->setPosition(240 + 150 * (i - 1), 130);
        m_contentLayer->addChild(m_photoButtons[i], 30);
    }
    m_backgroundNumber = 1;

    frameEnd();
    return true;
}

void Photo_View::onTouchEnded(Touch*) {
    const Vec2 eyes = m_princeEyes->getPosition();
    eng::log("Vec2(%0.2f,%0.2f)", eyes.x, eyes.y);
    // Every button under the finger acts, even one still pressing.
    for (int i = 1; i <= 3; ++i) {
        Sprite* button = m_photoButtons[i];
        if (!button->getBoundingBox().containsPoint(m_lastTouch)) continue;
        button->runAction(Sequence::create({ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, 1.f)}));
        Audio::instance().playEffect("tap_button.mp3", false, 1.f, 0.f, 1.f);
        if (i == 1)
            nextBackground();
        else if (i == 2)
            nextRose();
        else
            takePhoto();
    }
}

void Photo_View::nextBackground() {
    m_backgroundNumber += 1;
    // Five backgrounds: 4 goes to 5, and 5 goes to 6 and so back to 1.
    if (m_backgroundNumber > 5) m_backgroundNumber = 1;
    m_photoBackground->setTexture(numberedName("Photoshoot_Bg_%d.png", m_backgroundNumber));
}

ParticleSystem* Photo_View::addRose(const std::string& file) {
    ParticleSystem* rose = ParticleSystem::create(file);
    // The scene removes the effect itself; it must not vanish on its own.
    rose->setAutoRemoveOnFinish(false);
    rose->setPosition(screenCentre().x - 3, 840);
    m_contentLayer->addChild(rose);
    return rose;
}

void Photo_View::nextRose() {
    // The old effect has to be taken out by hand, since addRose switches its automatic removal
    // off; without this the effects would pile up.
    m_rose->removeFromParent();
    m_rose = addRose(numberedName("rose%d.plist", m_roseNumber));
    // Stepped after use, so the number is already that of the next tap.
    m_roseNumber += 1;
    if (m_roseNumber > 4) m_roseNumber = 1;
}

void Photo_View::takePhoto() {
    const Size win = Director::getInstance()->getWinSize();
    const bool saved = saveSnapshot(this, static_cast<int>(win.width), static_cast<int>(win.height),
                                    {m_photoButtons[1], m_photoButtons[2], m_photoButtons[3], m_settingPanel});
    // A failed save must not send the host a missing or stale picture.
    if (saved) PlatformHelper::saveImageToCameraRoll();
}
