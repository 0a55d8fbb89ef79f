/*
 * Deals a shuffled board of card pairs and runs the attempts on it. A lift opens a card through
 * openCard, the second open card schedules Check, and Check either leaves both open or folds their
 * backs down again. m_openCount links these steps: it blocks a third card until Check sets it back
 * to 0. Delays run on the background sprite serve as the input lock that onTouchBegan tests.
 */
#include "activities/games/Memory_View.hpp"

#include <cstdio>
#include <cstdlib>

#include "activities/games/Shuffle.hpp"
#include "app/Globals.hpp"
#include "app/SceneTable.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/scene/Director.hpp"
#include "engine/base/Log.hpp"
#include "engine/scene/Transition.hpp"
#include "engine/time/Actions.hpp"

using namespace eng;

namespace {

constexpr int kBackTag = 100;
// The two opacities look alike on screen, so the value can carry the card's state.
constexpr uint8_t kClosed = 255;
constexpr uint8_t kOpen = 254;
// Slightly longer than kTurnBack, so the second card has finished turning when Check runs.
constexpr float kOpenLock = 0.25f;
constexpr float kTurnBack = 0.22f;

// Board places before shuffling, by board size.
const Vec2 kPlaces4[] = {{258.22f, 584.8f}, {508.79f, 584.8f}, {258.22f, 326.27f}, {508.79f, 326.27f}};
const Vec2 kPlaces6[] = {{258.22f, 700}, {508.79f, 700}, {258.22f, 462},
                         {508.79f, 462}, {258.22f, 224}, {508.79f, 224}};
const Vec2 kPlaces8[] = {{267.22f, 715}, {493.79f, 715}, {267.22f, 530}, {493.79f, 530},
                         {267.22f, 345}, {493.79f, 345}, {267.22f, 159}, {493.79f, 159}};
const Vec2 kPlaces10[] = {{210.28f, 715}, {380.01f, 715},    {551.72f, 715}, {210.28f, 459.97f},
                          {551.72f, 459.97f}, {380.01f, 355}, {380.01f, 545}, {210.28f, 179},
                          {380.01f, 179}, {551.72f, 179}};
const Vec2 kPlaces12[] = {{215.28f, 690}, {385.01f, 690}, {215.28f, 525}, {385.01f, 525},
                          {215.28f, 365}, {385.01f, 365}, {215.28f, 204}, {385.01f, 204},
                          {551.72f, 690}, {551.72f, 525}, {551.72f, 365}, {551.72f, 204}};

struct Board {
    int cards;
    const Vec2* places;
    float cardScale;
};

// Any size without a case of its own, 4 included, gets the four-card board.
Board boardFor(int cards) {
    switch (cards) {
        case 6: return {6, kPlaces6, 0.9f};
        case 8: return {8, kPlaces8, 0.7f};
        case 10: return {10, kPlaces10, 0.6f};
        case 12: return {12, kPlaces12, 0.6f};
        default: return {4, kPlaces4, 1.f};
    }
}

void play(const char* file) { Audio::instance().playEffect(file, false, 1.f, 0.f, 1.f); }

}  // namespace

bool Memory_View::init() {
    FrameConfig config;
    config.backgroundInContent = true;
    if (!frameStart(config)) return false;
    const Vec2 c = screenCentre();
    m_backdrop = fitSprite("Blue_Bg.png", c.x - 3, c.y);
    m_contentLayer->addChild(m_backdrop, 0);
    addPhoneAndStatus();

    const Board board = boardFor(Memory_Img);
    m_cardCount = board.cards;

    // All twelve pictures are shuffled although a board needs only half as many as it has cards;
    // taking them from the front gives each pair a different picture.
    for (int i = 1; i <= 12; ++i) m_pictures[i] = i;
    shuffleInPasses(m_pictures + 1, m_pictures + 13, 20, 1);

    // Cards are created pair by pair, so it is the shuffled places that separate the partners on
    // the board.
    for (int k = 1; k <= m_cardCount; ++k) m_positions[k] = board.places[k - 1];
    shuffleInPasses(m_positions + 1, m_positions + 1 + m_cardCount, static_cast<uint32_t>(m_cardCount) + 2, 2);

    int pair = 1;
    float delay = 0.15f;
    for (int k = 1; k <= m_cardCount; ++k) {
        char picture[32];
        std::snprintf(picture, sizeof picture, "Memory_%d.png", m_pictures[pair]);
        Sprite* card = Sprite::create(picture);
        m_cards[k] = card;
        addChild(card);
        // With picture 7 the first card gets tag 107 and its partner, at the even k below, 207.
        card->setTag(m_pictures[pair] + 100);
        card->setPosition(m_positions[k]);

        Sprite* back = Sprite::create("Memory_Top.png");
        const Size size = card->getContentSize();
        // Placed and anchored at the card's top edge, so scaling Y to 0 rolls the back upwards
        // instead of shrinking it to the middle.
        back->setPosition(size.width / 2, size.height);
        back->setAnchorPoint(Vec2(0.5f, 1.f));
        back->setTag(kBackTag);
        card->addChild(back);

        card->setScale(0.f);
        // Cards pop up one after another: the first waits 0.15 s, the fourth 0.30 s.
        card->runAction(Sequence::create(
            {DelayTime::create(delay), ScaleTo::create(0.2f, board.cardScale, board.cardScale)}));
        delay += 0.05f;
        if (k % 2 == 0) {
            card->setTag(m_pictures[pair] + 200);
            ++pair;
        }
    }
    frameEnd();
    return true;
}

Sprite* Memory_View::backOf(Sprite* card) {
    return card ? static_cast<Sprite*>(card->getChildByTag(kBackTag)) : nullptr;
}

bool Memory_View::onTouchBegan(Touch*) { return m_background->getNumberOfRunningActions() == 0; }

void Memory_View::onTouchEnded(Touch*) {
    for (int i = 1; i <= m_cardCount; ++i) {
        // Fingers that went down together lift one by one: once two cards
        // are open, further lifts open nothing until the check (a third
        // open card would stay face up for good).
        if (m_openCount >= 2) return;
        Sprite* card = m_cards[i];
        if (card->getOpacity() == kClosed && card->getBoundingBox().containsPoint(m_lastTouch)) openCard(i);
    }
}

void Memory_View::openCard(int index) {
    Sprite* card = m_cards[index];
    play("tap_button.mp3");
    // The delay does nothing but keep the background busy, which makes onTouchBegan refuse new
    // touches for that time.
    m_background->runAction(DelayTime::create(kOpenLock));
    // Marked open at once, before the turn ends, so a second lift on the same card cannot count it
    // twice.
    card->setOpacity(kOpen);
    backOf(card)->runAction(ScaleTo::create(kTurnBack, 1.f, 0.f));
    ++m_openCount;
    if (m_openCount == 1) {
        m_firstCard = index;
    } else if (m_openCount == 2) {
        m_secondCard = index;
        scheduleOnce([this](float dt) { Check(dt); }, kOpenLock, "Check");
    }
}

void Memory_View::Check(float) {
    Sprite* first = m_cards[m_firstCard];
    Sprite* second = m_cards[m_secondCard];
    eng::log("Tap1 = %d,Tap2 =%d", first->getTag(), second->getTag());
    // A difference of 100 needs a first and a second card of one picture: 107 and 207 match, 107
    // and 208 differ by 101. Two first cards are at most 11 apart.
    if (std::abs(first->getTag() - second->getTag()) == 100) {
        play("dianti2.mp3");
        for (Sprite* card : {first, second}) {
            // The resting scale depends on the board size, so it is read from the card; 0.9 dips
            // to 0.7 and returns.
            const float scale = card->getScale();
            card->runAction(Sequence::create({ScaleTo::create(0.2f, scale - 0.2f), ScaleTo::create(0.2f, scale)}));
        }
        // Matched cards keep the open opacity, so they cannot be opened or counted again.
        if (++m_pairsFound == m_cardCount / 2) {
            // Must come before the new scene is created, because init reads it to choose the
            // board. 10 becomes 12, and 12 stays.
            if (Memory_Img <= 11) Memory_Img += 2;
            Director::getInstance()->replaceScene(
                TransitionFade::create(1.f, ::createScene(SceneId::Memory), Color3B::white()));
        }
    } else {
        play("btn_click.mp3");
        // The card becomes openable only after its back has folded down, so a lift during the turn
        // does not start a second one.
        for (Sprite* card : {first, second})
            card->runAction(Sequence::create(
                {DelayTime::create(kTurnBack), CallFunc::create([card] { card->setOpacity(kClosed); })}));
        m_background->runAction(DelayTime::create(kTurnBack));
        for (Sprite* card : {first, second}) backOf(card)->runAction(ScaleTo::create(kTurnBack, 1.f, 1.f));
    }
    m_openCount = 0;
}
