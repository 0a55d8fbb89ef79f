/*
 * Plays a conversation in turns: buttonPressed sends the child's emoji and, 0.4 s later,
 * Message_Set answers with a random one. Both walk the rows of the two sides, launch the sender's
 * waiting row and push up those already in the chat. Each recycles old rows of the other side
 * only, so that side has a row ready for its next turn. The busy state spans send and reply and
 * keeps a second touch from mixing into the moves.
 */
#include "activities/calls/Chat.hpp"

#include <cstdio>
#include <string>

#include "engine/audio/Audio.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/Random.hpp"
#include "engine/time/Actions.hpp"

using namespace eng;

namespace {

constexpr const char* kMessageSet = "Message_Set";
// Rows above this drop back to the waiting line when the other side sends.
constexpr float kTopRow = 680.f;
// These three times depend on each other. A move (0.3 s) must end before the reply (0.4 s) reads
// the row positions, and the busy time (0.6 s) must outlast the wait for the reply, which then
// starts a busy time of its own. After a send the keyboard is thus locked for about 1 s.
constexpr float kBusyTime = 0.6f;
constexpr float kReplyDelay = 0.4f;
constexpr float kMoveTime = 0.3f;

std::string emojiPicture(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "Emoji_%d.png", n);
    return name;
}

// A new message rises from the waiting line to the lowest place.
void launch(Node* row) { row->runAction(MoveBy::create(kMoveTime, Vec2(0, 200))); }
// An older message makes room for the new one.
void push(Node* row) { row->runAction(MoveBy::create(kMoveTime, Vec2(0, 110))); }

void wiggle(Node* emoji) {
    // A single wiggle per emoji: a new message replaces the running one.
    emoji->stopAllActions();
    emoji->runAction(RepeatForever::create(Sequence::create({RotateTo::create(0.2f, -5.f), RotateTo::create(0.2f, 0.f),
                                                             RotateTo::create(0.2f, 5.f), RotateTo::create(0.2f, 0.f)})));
}

void backToWaitingLine(Node* row) {
    // The push just started would otherwise carry the row off the line again. Setting the exact
    // value matters too, because a waiting row is found by comparing y for equality.
    row->stopAllActions();
    row->setPositionY(Chat::kWaitingLine);
}

// A row with its emoji child, standing on the waiting line; the emoji sits at
// emojiX from the avatar's left edge, centred on it vertically.
Sprite* addRow(Node* parent, const char* avatar, float x, float emojiX, Sprite*& emoji) {
    Sprite* row = Sprite::create(avatar);
    row->setPosition(x, Chat::kWaitingLine);
    parent->addChild(row, 0);
    emoji = Sprite::create(emojiPicture(6));
    emoji->setPosition(emojiX, row->getContentSize().height / 2);
    row->addChild(emoji);
    return row;
}

}  // namespace

bool Chat::init() {
    FrameConfig config;
    config.settingsZ = 20;
    config.background = "Phone_Bg_1.png";
    config.contentLayer = false;
    config.phoneZ = 10;
    config.statusZ = 10;
    if (!frameStart(config)) return false;
    const Vec2 c = screenCentre();
    addPhoneAndStatus();

    // At z 9 the overlay hides the rows on the waiting line, which are at z 0, and stays under the
    // keyboard at z 10.
    m_overlay = fitSprite("chat_Bg1.png", c.x + 10, c.y - 100);
    addChild(m_overlay, 9);
    m_backdrop = fitSprite("chat_Bg.png", c.x + 10, c.y - 100);
    addChild(m_backdrop, 0);

    m_ownInUse = 1;
    m_partnerInUse = 1;
    for (int i = 1; i <= kRows; ++i) {
        m_partner[i] = addRow(this, "prince.png", 190, 140, m_partnerEmoji[i]);
        m_own[i] = addRow(this, "princess.png", 580, -50, m_ownEmoji[i]);
    }

    m_keyboard = ScrollView::create();
    m_keyboard->setTouchEnabled(true);
    m_keyboard->setContentSize(Size(492, 300));
    m_keyboard->setInnerContainerSize(Size(1200, 300));
    m_keyboard->setPosition(140, 40);
    m_keyboard->setScrollBarEnabled(false);
    m_keyboard->setBounceEnabled(true);
    m_keyboard->setDirection(ScrollView::Direction::Horizontal);
    addChild(m_keyboard, 10);
    m_keyboard->jumpToLeft();

    for (int k = 1; k <= kEmoji; ++k) {
        Button* key = Button::create(emojiPicture(k), "", "");
        key->setTag(100 + k);
        // Two lines of 15 keys: key 1 is at x 40 and key 15 at x 1160, both at y 180, and key 16
        // starts the lower line at x 40, y 90. The last column fits the inner width of 1200.
        key->setPosition(40 + 80 * ((k - 1) % 15), k <= 15 ? 180 : 90);
        key->addTouchEventListener([this](Ref* sender, Button::TouchEventType type) { buttonPressed(sender, type); });
        m_keyboard->addChild(key);
        key->setZoomScale(0.f);
    }

    // The partner opens the chat, so the first reply runs without a message from the child.
    Message_Set();
    frameEnd();
    return true;
}

bool Chat::busy() const { return m_background->getNumberOfRunningActions() > 0; }

void Chat::startBusy() { m_background->runAction(DelayTime::create(kBusyTime)); }

void Chat::buttonPressed(Ref* sender, Button::TouchEventType type) {
    if (type != Button::TouchEventType::Ended || busy()) return;
    auto* key = static_cast<Button*>(sender);
    key->runAction(Sequence::create({ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, 1.f)}));
    const int k = key->getTag() - 100;
    startBusy();

    for (int i = 1; i <= m_partnerInUse; ++i) {
        Sprite* row = m_partner[i];
        // y is taken before the push. A row rests at 380, 490, 600, 710 and 820 in turn, and at
        // 820 the other side's next message sends it back to 180.
        const float y = row->getPositionY();
        if (y != kWaitingLine) push(row);
        if (y > kTopRow) {
            eng::log("Down P %d", i);
            backToWaitingLine(row);
        }
    }
    for (int i = 1; i <= m_ownInUse; ++i) {
        Sprite* row = m_own[i];
        if (row->getPositionY() == kWaitingLine) {
            m_ownEmoji[i]->setTexture(emojiPicture(k));
            launch(row);
            wiggle(m_ownEmoji[i]);
            Audio::instance().playEffect("tap_button.mp3", false, 1.f, 0.f, 1.f);
        } else {
            push(row);
        }
    }
    // Raised only after the loop; a row added earlier would also be on the waiting line and rise
    // with the same message.
    if (m_ownInUse < 3) ++m_ownInUse;
    scheduleOnce([this](float dt) { Message_Set(dt); }, kReplyDelay, kMessageSet);
}

void Chat::Message_Set(float) {
    startBusy();
    for (int i = 1; i <= m_partnerInUse; ++i) {
        Sprite* row = m_partner[i];
        if (row->getPositionY() == kWaitingLine) {
            m_partnerEmoji[i]->setTexture(emojiPicture(static_cast<int>(random32() % kEmoji) + 1));
            launch(row);
            wiggle(m_partnerEmoji[i]);
        } else {
            push(row);
        }
    }
    for (int i = 1; i <= m_ownInUse; ++i) {
        Sprite* row = m_own[i];
        const float y = row->getPositionY();
        if (y != kWaitingLine) push(row);
        if (y > kTopRow) backToWaitingLine(row);
    }
    if (m_partnerInUse < 3) ++m_partnerInUse;
}
