/*
 * Runs a jigsaw in which each piece exists twice: a tray copy that the finger drags and a board
 * copy that waits hidden in its place, paired by equal tags. A touch picks a tray piece and
 * records its place in m_home; the drop either shows the board copy and hands m_home to the next
 * tray piece, or slides the piece back there. m_selected, zero when nothing is held, and m_holder
 * tie the touch methods together. The twelfth match shows the finished picture and schedules a new
 * scene.
 */
#include "activities/games/Puzzle.hpp"

#include <cstdio>

#include "activities/games/Shuffle.hpp"
#include "app/SceneTable.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/scene/Director.hpp"
#include "engine/base/Log.hpp"
#include "engine/platform/DataPacks.hpp"
#include "engine/scene/Transition.hpp"
#include "engine/base/Random.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "engine/time/Actions.hpp"

using namespace eng;

namespace {

// Where piece k lies on the board, four columns by three rows.
const Vec2 kBoardPlaces[13] = {
    {},
    {225.26f, 697.61f}, {322.1f, 670.66f}, {442.9f, 694.62f}, {561.71f, 668.66f},
    {202.3f, 536.88f},  {320.1f, 536.88f}, {442.9f, 536.88f}, {540.74f, 538.87f},
    {225.26f, 380.13f}, {323.1f, 409.09f}, {443.9f, 381.13f}, {559.71f, 409.09f},
};
const Vec2 kTrayPlaces[4] = {{200, 207}, {320, 207}, {440, 207}, {560, 207}};

constexpr float kSnapDistance = 20.f;
constexpr float kTrayScale = 0.5f;
constexpr int kHeldZ = 10;

void play(const char* file) { Audio::instance().playEffect(file, false, 1.f, 0.f, 1.f); }

Sprite* piece(int puzzle, int number, int tag) {
    char picture[32];
    std::snprintf(picture, sizeof picture, "jigsaw_%d_%d.png", puzzle, number);
    Sprite* s = Sprite::create(picture);
    s->setTag(tag);
    return s;
}

}  // namespace

bool Puzzle::init() {
    FrameConfig config;
    config.background = "Puzzle_Bg.png";
    if (!frameStart(config)) return false;
    const Vec2 c = screenCentre();
    m_boardGround = fitSprite("jigsaw_Bg.png", c.x - 3, c.y - 60);
    m_contentLayer->addChild(m_boardGround, 0);
    addPhoneAndStatus();

    m_panel = fitSprite("jigsaw_panel.png", c.x, c.y - 50);
    m_contentLayer->addChild(m_panel, 0);
    m_border = fitSprite("border.png", c.x, c.y + 27);
    m_contentLayer->addChild(m_border, 3);

    m_puzzleNumber = firstArrived("Jigsaw_%d.png", static_cast<int>(random32() % 6 + 1), 6);
    char finished[32];
    std::snprintf(finished, sizeof finished, "Jigsaw_%d.png", m_puzzleNumber);
    m_finished = fitSprite(finished, c.x, c.y + 27);
    m_finished->setVisible(false);
    m_contentLayer->addChild(m_finished, 4);

    // Starts at one, so the count reads 13 once all twelve pieces are placed, which is the value
    // onTouchEnded tests.
    m_placedCount = 1;
    for (int i = 1; i <= 12; ++i) m_order[i] = i;
    // Entry 0 stays out of the shuffle, as pieces are numbered from 1. The bound drawn before each
    // pass is 2 to 20, so at least two passes run.
    shuffleInPasses(m_order + 1, m_order + 13, 19, 2);

    for (int i = 1; i <= 12; ++i) {
        m_tray[i] = piece(m_puzzleNumber, m_order[i], m_order[i] + 100);
        m_tray[i]->setScale(0.f);
        m_contentLayer->addChild(m_tray[i]);
        m_placed[i] = piece(m_puzzleNumber, i, i + 100);
        m_placed[i]->setVisible(false);
        m_contentLayer->addChild(m_placed[i]);
    }
    for (int k = 1; k <= 12; ++k) m_placed[k]->setPosition(kBoardPlaces[k]);
    for (int i = 1; i <= 4; ++i) {
        m_tray[i]->setPosition(kTrayPlaces[i - 1]);
        growIntoTray(m_tray[i]);
    }
    // Index of the last piece brought in, not of the next; Set_Puzzel adds one first, so the first
    // match brings in tray piece 5.
    m_nextTray = 4;
    frameEnd();
    return true;
}

void Puzzle::growIntoTray(Sprite* piece) {
    piece->runAction(EaseOut::create(ScaleTo::create(0.3f, kTrayScale), 0.2f));
}

bool Puzzle::onTouchBegan(Touch* touch) {
    // One piece at a time: a further finger takes nothing while one is held.
    if (m_selected != 0) return true;
    const Vec2 p = m_contentLayer->convertToNodeSpace(touch->getLocation());
    for (int i = 1; i <= 12; ++i) {
        Sprite* piece = m_tray[i];
        // A piece still growing in or sliding home is skipped; taken in mid-slide, it would store
        // a halfway point as m_home.
        if (!piece->getBoundingBox().containsPoint(p) || piece->getOpacity() != 255 ||
            piece->getNumberOfRunningActions() != 0)
            continue;
        play("tap_button.mp3");
        piece->runAction(ScaleTo::create(0.2f, 1.f));
        m_home = piece->getPosition();
        piece->setLocalZOrder(kHeldZ);
        m_selected = i;
        m_holder = touch->getId();
        break;
    }
    return true;
}

void Puzzle::onTouchMoved(Touch* touch) {
    if (m_selected != 0 && touch->getId() == m_holder) m_tray[m_selected]->setPosition(m_lastTouch);
}

void Puzzle::onTouchEnded(Touch* touch) {
    if (m_selected == 0 || touch->getId() != m_holder) return;
    Sprite* held = m_tray[m_selected];
    // A quick drop can come while the piece is still growing to full size;
    // that growth must not outlive the drop.
    held->stopAllActions();
    for (int k = 1; k <= 12; ++k) {
        Sprite* place = m_placed[k];
        // Both tests must pass: with place 7 at (442.9, 536.88), the piece tagged 107 dropped at
        // (450, 545) is about 10.8 units off and snaps, while at exactly 20 units it would not.
        if (place->getPosition().distance(held->getPosition()) >= kSnapDistance || place->getTag() != held->getTag())
            continue;
        play("chat.mp3");
        eng::log("Dmy %d Jigsaw_Part %d", held->getTag(), place->getTag());
        place->setVisible(true);
        held->setScale(0.f);
        ++m_placedCount;
        m_selected = 0;
        if (m_placedCount == 13) complete();
        // The first eight matches bring in tray pieces 5 to 12; the last four leave their tray
        // places empty.
        if (m_nextTray < 12) Set_Puzzel(m_home);
        return;
    }
    slideHome();
}

void Puzzle::onTouchCancelled(Touch* touch) {
    if (m_selected == 0 || touch->getId() != m_holder) return;
    // The board is not tested here: a cancelled touch sends the piece back even from right above
    // its own place.
    m_tray[m_selected]->stopAllActions();
    slideHome();
}

void Puzzle::slideHome() {
    // The callback runs after the slide, when m_selected is already zero or names another piece,
    // so it needs its own copy of the index.
    const int index = m_selected;
    m_tray[index]->runAction(
        Sequence::create({Spawn::create({ScaleTo::create(0.2f, kTrayScale), MoveTo::create(0.2f, m_home)}),
                          CallFunc::create([this, index] { SetOrder(index); })}));
    m_selected = 0;
}

// Needs m_nextTray below 12, which onTouchEnded checks; at 12 the increment would lead to a read
// past the end of m_tray.
void Puzzle::Set_Puzzel(Vec2 position) {
    ++m_nextTray;
    Sprite* next = m_tray[m_nextTray];
    next->setPosition(position);
    growIntoTray(next);
    eng::log("Put_Cnt %d", m_nextTray);
}

void Puzzle::SetOrder(int index) {
    if (Sprite* piece = trayPiece(index)) piece->setLocalZOrder(1);
}

void Puzzle::complete() {
    play("dianti2.mp3");
    const Vec2 c = screenCentre();
    for (Vec2 at : {Vec2(c.x + 118, c.y - 62), Vec2(c.x - 118, c.y + 100)}) {
        ParticleSystem* burst = ParticleSystem::create("ToolCompleteParticle.plist");
        burst->setPosition(at);
        addChild(burst, 100);
    }
    eng::log("Count %d", m_placedCount);
    m_border->setVisible(false);
    m_finished->setVisible(true);
    scheduleOnce([this](float dt) { GotoNext(dt); }, 1.f, "GotoNext");
}

void Puzzle::GotoNext(float) {
    Director::getInstance()->replaceScene(TransitionFade::create(0.4f, ::createScene(SceneId::Puzzle), Color3B::white()));
}
