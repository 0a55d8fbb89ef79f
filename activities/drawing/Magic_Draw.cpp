/*
 * Lets a finger rub a covered picture free and moves on to another scene of the same kind once
 * enough of it shows. The cover is first copied into an off-screen texture; finger moves then
 * stamp holes into that texture and leave a probe sprite near the stroke, whose overlap with a
 * grid of points raises m_revealed. At the threshold the remaining cover is cleared and a timer
 * opens the next scene. m_rubbing gates the moves, and m_revealed keeps rubbing from restarting
 * after completion.
 */
#include "activities/drawing/Magic_Draw.hpp"

#include <cstdio>

#include "activities/drawing/BrushStroke.hpp"
#include "app/SceneTable.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/scene/Director.hpp"
#include "engine/base/Log.hpp"
#include "engine/platform/DataPacks.hpp"
#include "engine/scene/Transition.hpp"
#include "engine/base/Random.hpp"
#include "engine/time/Actions.hpp"

using namespace eng;

namespace {

constexpr int kPictures = 10;
constexpr int kCheckPoints = 100;
constexpr int kEnoughUncovered = 90;
constexpr int kUncoveredTag = 1;
const Vec2 kOffScreen(-500.f, -500.f);

}  // namespace

bool Magic_Draw::init() {
    FrameConfig config;
    config.background = "Phone_Bg_1.png";
    if (!frameStart(config)) return false;
    const int number = firstArrived("Magic_Top_%d.png", static_cast<int>(random32() % kPictures) + 1, kPictures);
    const Vec2 c = screenCentre();
    const Size win = Director::getInstance()->getWinSize();

    m_blueGround = fitSprite("Blue_Bg.png", c.x, c.y);
    m_contentLayer->addChild(m_blueGround, 0);
    char file[32];
    std::snprintf(file, sizeof file, "Magic_Main_%d.png", number);
    m_picture = Sprite::create(file);
    m_picture->setPosition(c);
    addChild(m_picture);
    std::snprintf(file, sizeof file, "Magic_Top_%d.png", number);
    m_coverPicture = Sprite::create(file);
    m_coverPicture->setPosition(c);
    addChild(m_coverPicture);
    m_revealed = 0;
    m_cover = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    m_cover->setPosition(c);
    addChild(m_cover, 2);

    const Size picture = m_picture->getContentSize();
    const float x0 = m_picture->getPositionX() - picture.width / 2 + 25;
    const float y0 = m_picture->getPositionY() - picture.height / 2 + 25;
    for (int i = 1; i <= kCheckPoints; ++i) {
        Sprite* point = Sprite::create(kBrushFile);
        point->setScale(0.9f);
        // The column is (i - 1) % 10 and the row (i - 1) / 10, so point 12 gets column 1, row 1
        // and lies 45 units right of and above point 1.
        point->setPosition(x0 + 45.f * ((i - 1) % 10), y0 + 45.f * ((i - 1) / 10));
        addChild(point, -100);
        m_checkPoints[i] = point;
    }

    // The layer has no tall-screen scale yet, so the cover lands in the
    // texture in the layer's own coordinates.
    m_cover->begin();
    m_cover->drawNode(m_coverPicture);
    m_cover->end();
    // From here only the texture hides the picture; if this sprite stayed visible, the rubbed
    // holes would show the same cover underneath.
    m_coverPicture->setVisible(false);

    addPhoneAndStatus();

    m_wand = fitSprite("magic_wand.png", c.x, -400);
    m_wand->setAnchorPoint(Vec2(0.1f, 0.1f));
    addChild(m_wand, 3);
    m_probe = Sprite::create(kBrushFile);
    m_probe->setScale(0.6f);
    addChild(m_probe, -10);

    frameEnd();
    return true;
}

bool Magic_Draw::onTouchBegan(Touch*) {
    if (m_revealed != kComplete) m_rubbing = true;
    return true;
}

void Magic_Draw::onTouchMoved(Touch* touch) {
    if (!m_rubbing) return;
    if (m_rubSoundOn == 0) {
        m_rubSoundOn = 1;
        Audio::instance().playEffect("towel RUB.mp3", true, 1.f, 0.f, 1.f);
    }
    // The cover is drawn with this layer's transform, so the rub is laid out
    // in the layer's space: on a stretched tall screen too the wand stays at
    // the finger and rubs at its star.
    const Vec2 current = convertToNodeSpace(touch->getLocation());
    const Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());
    const Vec2 offset(kRubOffset, kRubOffset);
    // Stamps run from current back toward previous, so the wand ends at most one unit from
    // previous, and the probe likewise plus the offset. A move of zero length runs none of this
    // and leaves both where they were.
    stampStroke(m_cover, current, previous, [this, offset](Sprite& stamp, const Vec2& at) {
        stamp.setPosition(at + offset);
        m_probe->setPosition(at + offset);
        stamp.setBlendFunc(BlendFunc::erase());
        m_wand->setPosition(at);
    });
    countCheckPoints();
    eng::log("Img_no %d", m_revealed);
    // One move can uncover several points, so the count may jump from 88 to 92 without meeting 90
    // exactly; the upper bound shuts out kComplete, which is 111.
    if (m_revealed >= kEnoughUncovered && m_revealed <= kCheckPoints) complete();
}

// Bounding boxes are compared, not pixels, and the tag lets a point count just once, so m_revealed
// cannot pass 100 here.
void Magic_Draw::countCheckPoints() {
    const Rect probe = m_probe->getBoundingBox();
    for (int i = 1; i <= kCheckPoints; ++i) {
        Sprite* point = m_checkPoints[i];
        if (point->getTag() == kUncoveredTag || !point->getBoundingBox().intersectsRect(probe)) continue;
        point->setTag(kUncoveredTag);
        ++m_revealed;
    }
}

void Magic_Draw::complete() {
    Audio& audio = Audio::instance();
    m_rubSoundOn = 0;
    // Stops the rub sound before the closing one starts; in the other order the closing sound
    // would be cut off too.
    audio.stopAllEffects();
    audio.playEffect("dianti2.mp3", false, 1.f, 0.f, 1.f);
    m_rubbing = false;
    m_revealed = kComplete;
    auto* pop = Sequence::create({EaseBackOut::create(ScaleTo::create(0.3f, 0.8f)), ScaleTo::create(0.3f, 1.0f)});
    m_picture->runAction(Spawn::create({pop, JumpBy::create(0.3f, Vec2(0, 0), 30.f, 1)}));
    m_wand->setPosition(kOffScreen);
    scheduleOnce([this](float dt) { GotoNext(dt); }, 1.3f, "GotoNext");
    m_cover->clear(Color4F(0, 0, 0, 0));
}

void Magic_Draw::GotoNext(float) {
    // The leading :: picks the global function; without it the name would resolve to this class's
    // own createScene, which takes no argument. A null result leaves the current scene up.
    Scene* next = ::createScene(SceneId::MagicDraw);
    if (next) Director::getInstance()->replaceScene(TransitionFade::create(0.4f, next));
}

void Magic_Draw::onTouchEnded(Touch*) {
    logTouchPoint();
    endStroke();
}

void Magic_Draw::onTouchCancelled(Touch*) { endStroke(); }

void Magic_Draw::endStroke() {
    m_wand->setPosition(kOffScreen);
    m_rubSoundOn = 0;
    Audio::instance().stopAllEffects();
}
