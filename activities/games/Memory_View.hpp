#pragma once
// The memory game: face-down cards in pairs; two cards turned over stay open
// when they match and turn back when they do not. A finished board grows by a
// pair (4, 6, 8, 10, 12 cards, then 12 again, kept in Memory_Img) and a
// reshuffled board fades in.
//
// Card state lives on the card: tag 100 + picture for the first card of a
// pair, 200 + picture for the second; opacity 255 while it may be opened,
// 254 once open; its back (tag 100) folds to scale Y 0 when face up. Input is
// held back while the background runs an action.
#include "shell/ActivityFrame.hpp"

class Memory_View : public ActivityFrame {
public:
    static Memory_View* create() { return eng::createAndInit<Memory_View>(); }
    static eng::Scene* createScene() { return makeScene<Memory_View>(); }
    bool init() override;

    // Compares the two cards of the attempt, 0.25 s after the second opened.
    void Check(float dt = 0.f);

    // Read access for tests and tours.
    int cardCount() const { return m_cardCount; }
    // Card k, 1 to cardCount().
    eng::Sprite* card(int k) const { return k >= 1 && k <= m_cardCount ? m_cards[k] : nullptr; }
    static eng::Sprite* backOf(eng::Sprite* card);
    eng::Sprite* background() const { return m_background; }

protected:
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

private:
    void openCard(int index);

    int m_pictures[40] = {};
    eng::Sprite* m_backdrop = nullptr;
    eng::Vec2 m_positions[30];
    eng::Sprite* m_cards[40] = {};
    int m_cardCount = 0;
    int m_pairsFound = 0;
    int m_firstCard = 0;
    int m_secondCard = 0;
    int m_openCount = 0;
};
