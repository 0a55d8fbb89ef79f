/*
 * Builds the whole telephone in init, with the call picture hidden, and later shows, hides, moves
 * and animates its parts. Two named timers drive incoming calls: armIncomingCall leads to
 * Call_Set, which shows the call and starts a 10 s limit, and that limit ends in Call_Reject,
 * which hides the call and arms the next. Touches enter at onTouchEnded and lead to pressKey,
 * startOutgoingCall, answerCall or hangUp. Each step that takes over from a waiting or ringing
 * call must cancel the timer that would otherwise break into it.
 */
#include "activities/calls/Calling_Screen.hpp"

#include <cstdio>

#include "app/SoundAction.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/base/Log.hpp"
#include "engine/time/Actions.hpp"
#include "engine/time/Animation.hpp"

using namespace eng;

namespace {

// Timers are cancelled by these names, so schedule and unschedule must use the same constant.
constexpr const char* kCallSet = "Call_Set";
constexpr const char* kCallReject = "Call_Reject";
// The clock's magenta reads well on the light screen.
const Color3B kTextColour(152, 11, 97);

void play(const char* file, bool loop = false) { Audio::instance().playEffect(file, loop, 1.f, 0.f, 1.f); }

}  // namespace

bool Calling_Screen::init() {
    FrameConfig config;
    config.settingsZ = 20;
    config.background = "Phone_Bg_1.png";
    if (!frameStart(config)) return false;
    const Vec2 c = screenCentre();
    const Vec2 fit = fitScale();

    m_backdrop = fitSprite("Blue_Bg.png", c.x, c.y);
    m_contentLayer->addChild(m_backdrop, 0);
    addPhoneAndStatus();

    // The pad is laid out by a cursor; rows step down by the key's width.
    float x = 235, y = 660;
    // Keys fill slots 1 to 12 and slot 0 stays null, so loops over m_keys start at 1. With keys
    // 100 wide, a row stands at x 235, 360 and 485, and the rows at y 660, 550, 440 and 330.
    for (int i = 1; i <= 12; ++i) {
        char picture[32];
        std::snprintf(picture, sizeof picture, "Phone_Number_%d.png", i);
        Sprite* key = Sprite::create(picture);
        m_contentLayer->addChild(key, 0);
        key->setPosition(x, y);
        key->setTag(i);
        float width = key->getContentSize().width;
        x += width + 25;
        if (i % 3 == 0) {
            x = 235;
            y -= width + 10;
        }
        m_keys[i] = key;
    }
    // The middle key of the last row dials 0. pressKey prints the tag of a digit key, and for keys
    // 1 to 9 the tag already equals the index.
    m_keys[11]->setTag(0);

    m_callButton = fitSprite("calling_Btn.png", c.x, 130);
    m_contentLayer->addChild(m_callButton, 0);

    m_numberDisplay = Label::createWithTTF("", "GOTHICI.ttf", 50, Size(450, 55), HAlign::Center, VAlign::Top);
    m_numberDisplay->enableBold();
    // A long number keeps to its line and shows its newest digits.
    m_numberDisplay->setShowEnd(true);
    m_numberDisplay->setColor(kTextColour);
    m_numberDisplay->setPosition(c.x, 770);
    m_contentLayer->addChild(m_numberDisplay, 0);

    m_callLayer = Layer::create();
    m_contentLayer->addChild(m_callLayer, 3);
    m_callBackdrop = fitSprite("Blue_Bg.png", c.x, c.y);
    m_callLayer->addChild(m_callBackdrop, 0);
    m_callerName = Label::createWithTTF("Princess", "GOTHICI.ttf", 50, Size(535, 65), HAlign::Center, VAlign::Top);
    m_callerName->enableBold();
    m_callerName->setColor(kTextColour);
    m_callerName->setPosition(c.x, 800);
    m_callLayer->addChild(m_callerName, 10);
    m_reject = fitSprite("Dail_Call_reject.png", c.x, 200);
    m_callLayer->addChild(m_reject, 0);
    m_answer = Sprite::create("Dail_Call_recive.png");
    m_answer->setPosition(c.x + 50, 200);
    // Zero width keeps the answer button out of sight until Call_Set gives it its full scale.
    m_answer->setScale(0.f, fit.y);
    m_callLayer->addChild(m_answer, 0);
    m_callLayer->setVisible(false);

    m_callerLayer = Layer::create();
    m_callerLayer->setPosition(0, -50);
    m_callLayer->addChild(m_callerLayer, 0);
    m_face = fitSprite("Princess_Face.png", c.x, c.y + 200);
    m_callerLayer->addChild(m_face, 0);
    m_lips = fitSprite("Lips_1.png", c.x - 7, c.y + 175);
    m_callerLayer->addChild(m_lips, 0);
    m_closedEyes = fitSprite("Close_Eye.png", c.x - 6, c.y + 212);
    m_callerLayer->addChild(m_closedEyes, 10);
    m_dress = fitSprite("Dress_1.png", c.x - 6, c.y - 60);
    m_callerLayer->addChild(m_dress, 0);
    m_crown = fitSprite("Crown_1.png", c.x - 6, c.y + 360);
    m_callerLayer->addChild(m_crown, 0);

    // The closed eyes lie over the face and show for 0.2 s in every 3.2 s, which makes a blink.
    m_closedEyes->runAction(RepeatForever::create(Sequence::create(
        {Show::create(), DelayTime::create(0.2f), Hide::create(), DelayTime::create(3.f)})));
    m_callerLayer->setScale(0.7f);
    m_callerLayer->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(1.f, 0.7f, 0.72f), ScaleTo::create(1.f, 0.7f, 0.7f)})));

    armIncomingCall();
    frameEnd();
    return true;
}

void Calling_Screen::armIncomingCall() {
    // A repeating timer that Call_Set cancels at once, so it runs once, 10 s on.
    schedule([this](float dt) { Call_Set(dt); }, 3.f, kRepeatForever, 10.f, kCallSet);
}

// Each call makes a new endless action, four pictures at 0.2 s each, so a loop lasts 0.8 s. It
// never finishes by itself; Call_Reject stops it on m_lips.
Action* Calling_Screen::lipAnimation() {
    std::vector<std::string> frames;
    for (int i = 1; i <= 4; ++i) frames.push_back("Lips_" + std::to_string(i) + ".png");
    return Animate::create(Animation::create(frames, 0.2f, kRepeatForever));
}

void Calling_Screen::Call_Set(float) {
    // Without this the timer would fire again every 3 s and start the ringtone and the shaking
    // anew.
    unschedule(kCallSet);
    play("princess_Calling.mp3");
    m_contentLayer->runAction(Repeat::create(
        Sequence::create({RotateTo::create(0.2f, -5.f), RotateTo::create(0.2f, 0.f), RotateTo::create(0.2f, 5.f),
                          RotateTo::create(0.2f, 0.f)}),
        kRepeatForever));
    m_callLayer->setVisible(true);
    m_callerName->setString("Princess is calling");
    const Vec2 c = screenCentre();
    const Vec2 fit = fitScale();
    m_reject->setPosition(c.x - 50, 200);
    m_answer->setScale(fit.x, fit.y);
    // An unanswered call ends itself after 10 s. Counted from the opening of the scene, the phone
    // rings from 10 s to 20 s and again from 30 s.
    scheduleOnce([this](float dt) { Call_Reject(dt); }, 10.f, kCallReject);
}

void Calling_Screen::Call_Reject(float) {
    Audio::instance().stopAllEffects();
    m_contentLayer->stopAllActions();
    // Stopping the shake can leave the layer at any angle up to 5 degrees, so it is set upright by
    // hand.
    m_contentLayer->setRotation(0.f);
    m_lips->stopAllActions();
    m_callLayer->setVisible(false);
    armIncomingCall();
}

// The box is in the parent's coordinates. The caller layer, with its own offset and scale,
// therefore holds no touch target; the buttons and keys sit on the content layer and the call
// layer.
bool Calling_Screen::hit(Node* node) const { return node->getBoundingBox().containsPoint(m_lastTouch); }

void Calling_Screen::onTouchEnded(Touch*) {
    logTouchPoint();
    // The call picture covers the dial pad but does not keep touches from it, so this flag decides
    // which set of buttons counts. It is read once, before a branch can change the visibility.
    const bool callShown = m_callLayer->isVisible();
    if (hit(m_callButton) && !callShown && !m_numberDisplay->getString().empty()) {
        startOutgoingCall();
    } else if (hit(m_answer) && callShown) {
        answerCall();
    } else if (hit(m_reject) && callShown) {
        hangUp();
    } else if (!callShown) {
        for (int i = 1; i <= 12; ++i)
            if (hit(m_keys[i])) pressKey(i);
    }
}

void Calling_Screen::startOutgoingCall() {
    // Both timers go: the first would let an incoming call ring into this one, the second would
    // hang up after at most 10 s.
    unschedule(kCallSet);
    unschedule(kCallReject);
    play("Call_Rec_Cut.mp3");
    showTalking();
    m_callLayer->setVisible(true);
    // The backdrop serves only as the runner of these sounds. They loop until hangUp stops its
    // actions, since Call_Reject does not touch the backdrop.
    m_backdrop->runAction(Sequence::create(
        {SoundAction::create("calling.mp3", 2.0f),
         Repeat::create(SoundAction::create("princess_Voice.mp3", 5.0f), kRepeatForever)}));
    m_lips->runAction(Sequence::create({DelayTime::create(2.f), static_cast<FiniteTimeAction*>(lipAnimation())}));
    m_numberDisplay->setString("");
}

void Calling_Screen::showTalking() {
    m_answer->stopAllActions();
    // At scale 0 the button's box shrinks to a point, so it gives no area to a touch while the
    // call goes on.
    m_answer->setScale(0.f);
    m_contentLayer->stopAllActions();
    m_contentLayer->setRotation(0.f);
    m_callerName->setString("Princess");
    m_reject->setPosition(screenCentre().x, 200);
}

void Calling_Screen::answerCall() {
    // The ringtone has to stop before the new sounds start, because this call silences every
    // effect.
    Audio::instance().stopAllEffects();
    play("chat.mp3");
    play("Call_Rec_Cut.mp3");
    // Otherwise the limit set by Call_Set would cut off the answered call.
    unschedule(kCallReject);
    showTalking();
    play("princess_Voice.mp3", true);
    m_lips->runAction(lipAnimation());
}

void Calling_Screen::hangUp() {
    m_backdrop->stopAllActions();
    unschedule(kCallReject);
    // Call_Reject stops all effects, so the closing sounds are played after it.
    Call_Reject();
    play("chat.mp3");
    play("Call_Rec_Cut.mp3");
}

void Calling_Screen::pressKey(int index) {
    Sprite* key = m_keys[index];
    key->runAction(Sequence::create({FadeTo::create(0.15f, 170), FadeTo::create(0.15f, 255)}));
    play("button_Click.mp3");
    const std::string& text = m_numberDisplay->getString();
    char next[8];
    if (index == 10)
        std::snprintf(next, sizeof next, "#");
    else if (index == 12)
        std::snprintf(next, sizeof next, "*");
    else
        std::snprintf(next, sizeof next, "%d", key->getTag());
    // The sum is a new string, so the label is not handed a reference to its own text.
    m_numberDisplay->setString(text + next);
}
