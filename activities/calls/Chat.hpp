#pragma once
// The emoji chat: the child's messages on the right, the partner's random
// replies on the left, an emoji keyboard that scrolls sideways below.
//
// The conversation lives in the scene graph. Each side owns a pool of rows
// (an avatar carrying its emoji) that actions move up and that are recycled:
// a row standing exactly on the waiting line (y 180, hidden behind the
// overlay) takes that side's next message. Only rows 1 to 3 of each side are
// ever used. The chat is busy while the background sprite runs an action.
#include <cstdint>

#include "engine/widgets/Button.hpp"
#include "engine/widgets/ScrollView.hpp"
#include "shell/ActivityFrame.hpp"

class Chat : public ActivityFrame {
public:
    static constexpr int kRows = 10;
    static constexpr int kEmoji = 30;
    static constexpr float kWaitingLine = 180.f;

    static Chat* create() { return eng::createAndInit<Chat>(); }
    static eng::Scene* createScene() { return makeScene<Chat>(); }
    bool init() override;

    // Touch callback of every emoji button: an ended touch sends its emoji.
    void buttonPressed(eng::Ref* sender, eng::Button::TouchEventType type);
    // The partner's reply with a random emoji.
    void Message_Set(float dt = 0.f);

    // Read access for tests and tours; rows are indexed 1 to kRows.
    eng::Sprite* partnerRow(int i) const { return m_partner[i]; }
    eng::Sprite* partnerEmoji(int i) const { return m_partnerEmoji[i]; }
    eng::Sprite* ownRow(int i) const { return m_own[i]; }
    eng::Sprite* ownEmoji(int i) const { return m_ownEmoji[i]; }
    eng::ScrollView* keyboard() const { return m_keyboard; }
    eng::Sprite* background() const { return m_background; }
    eng::Sprite* overlay() const { return m_overlay; }
    int partnerRowsInUse() const { return m_partnerInUse; }
    int ownRowsInUse() const { return m_ownInUse; }

private:
    bool busy() const;
    void startBusy();

    eng::Sprite* m_backdrop = nullptr;
    eng::Sprite* m_overlay = nullptr;
    eng::Sprite* m_partner[kRows + 1] = {};
    eng::Sprite* m_partnerEmoji[kRows + 1] = {};
    int32_t m_partnerInUse = 1;
    eng::Sprite* m_own[kRows + 1] = {};
    eng::Sprite* m_ownEmoji[kRows + 1] = {};
    int32_t m_ownInUse = 1;
    eng::ScrollView* m_keyboard = nullptr;
};
