/*
 * Lets a finger paint between the paper and the line art and offers page arrows, reload, eraser,
 * camera and share. onTouchMoved stamps the chosen colour, or erases, in m_drawing; onTouchEnded
 * handles the buttons, while the pencils report to penclPressed through their own listeners.
 * Turning a page and reloading both go through reopen, which replaces the scene, so paint, random
 * colours and the chosen pencil start afresh. Color_No must therefore be changed before reopen, as
 * init of the new scene reads it.
 */
#include "activities/drawing/ColorBook.hpp"

#include <cstdio>

#include "activities/drawing/BrushStroke.hpp"
#include "app/Globals.hpp"
#include "app/SceneTable.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Transition.hpp"
#include "engine/base/Random.hpp"
#include "engine/time/Actions.hpp"
#include "platform/PlatformHelper.hpp"
#include "shell/Snapshot.hpp"

using namespace eng;

namespace {

constexpr int kPencils = 40;
// Pencil n carries the tag 200 + n, so tags run from 201 to 240, and penclPressed gets the number
// back by subtraction.
constexpr int kPencilTag = 200;
constexpr float kPageTurnFade = 0.5f;
// An arrow at this opacity or below is dead.
constexpr uint8_t kDimmed = 150;

constexpr Color3B kBaseColours[] = {{0, 152, 31},  {232, 0, 7},   {244, 247, 52}, {89, 15, 118},
                                    {253, 206, 21}, {39, 25, 219}, {2, 47, 50},    {240, 243, 52},
                                    {224, 0, 152},  {154, 77, 9}};

void playTap() { Audio::instance().playEffect("tap_button.mp3", false, 1.f, 0.f, 1.f); }

Sprite* button(const char* file, float x, float y) {
    Sprite* s = Sprite::create(file);
    const Vec2 fit = fitScale();
    s->setPosition(x, y);
    s->setScale(fit.x, fit.y);
    return s;
}

}  // namespace

Rect ColorBook::paintingArea() { return Rect(175.f, 152.65f, 430.f, 777.f); }

bool ColorBook::init() {
    FrameConfig config;
    config.background = "Puzzle_Bg.png";
    config.phoneZ = 10;
    config.statusZ = 10;
    if (!frameStart(config)) return false;
    const Vec2 c = screenCentre();
    const Vec2 fit = fitScale();
    const Size win = Director::getInstance()->getWinSize();

    m_paper = fitSprite("color_BG.png", c.x - 5, c.y - 50);
    m_paper->setScale(fit.x * 0.9f, fit.y * 0.9f);
    m_contentLayer->addChild(m_paper, 0);
    // The texture has the size of the window and is centred on it, so a point in the layer's
    // coordinates can be used unchanged as a point in the texture.
    m_drawing = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    m_drawing->setPosition(c);
    m_contentLayer->addChild(m_drawing, 0);
    char page[32];
    // Color_No picks the picture file and must stay within 1 to 10. The arrows keep it there,
    // since each is dimmed at its end of the range.
    std::snprintf(page, sizeof page, "Color_Page_%d.png", Color_No);
    m_page = fitSprite(page, c.x - 3, c.y - 70);
    m_contentLayer->addChild(m_page, 0);

    addPhoneAndStatus();

    m_next = button("img_next.png", 600, c.y + 200);
    m_next->setOpacity(255);
    m_contentLayer->addChild(m_next, 10);
    m_previous = button("img_next.png", 167, c.y + 200);
    m_previous->setFlippedX(true);
    m_previous->setOpacity(kDimmed);
    m_contentLayer->addChild(m_previous, 10);
    m_reload = button("Reload_Btn.png", 220, 780);
    m_eraser = button("Eraser_Btn.png", 330, 780);
    m_share = button("Share_Btn.png", 440, 780);
    m_camera = button("Camera_Btn.png", 550, 780);
    for (Sprite* b : {m_reload, m_eraser, m_share, m_camera}) m_contentLayer->addChild(b, 10);
    // An arrow's opacity is also its state, which isEnabled reads. Page 1 leaves the previous
    // arrow at 150 and dead, page 10 does the same to the next arrow, and on the pages between
    // both stand at 255.
    if (Color_No > 1) m_previous->setOpacity(255);
    if (Color_No == 10) m_next->setOpacity(kDimmed);

    addPalette();
    frameEnd();
    m_selectedColour = 1;
    return true;
}

void ColorBook::addPalette() {
    m_paletteView = ScrollView::create();
    m_paletteView->setInnerContainerSize(Size(2500, 140));
    m_paletteView->setTouchEnabled(true);
    m_paletteView->setContentSize(Size(535, 160));
    m_paletteView->setPosition(Vec2(105, 50));
    m_paletteView->setBounceEnabled(true);
    m_paletteView->setScrollBarEnabled(false);
    m_paletteView->setDirection(ScrollView::Direction::Horizontal);
    m_contentLayer->addChild(m_paletteView);

    m_baseColours.assign(std::begin(kBaseColours), std::end(kBaseColours));
    m_palette = m_baseColours;
    // The ten fixed colours come first and random ones fill up the other thirty places. The
    // remainder by 255 gives channels from 0 to 254.
    for (int i = static_cast<int>(m_palette.size()); i < kPencils; ++i) {
        const auto r = static_cast<uint8_t>(random32() % 255);
        const auto g = static_cast<uint8_t>(random32() % 255);
        const auto b = static_cast<uint8_t>(random32() % 255);
        m_palette.emplace_back(r, g, b);
    }

    for (int i = 1; i <= kPencils; ++i) {
        Button* pencil = Button::create("penchil_color.png", "penchil_color.png");
        // The pulse below is the pencil's only press feedback.
        pencil->setZoomScale(0.f);
        // The last pencil stands at x 2400, inside the inner width of 2500. More pencils or wider
        // steps need a wider container.
        pencil->setPosition(Vec2(60.f * i, 80.f));
        pencil->setTag(kPencilTag + i);
        pencil->addTouchEventListener(
            [this](Ref* sender, Button::TouchEventType type) { penclPressed(sender, type); });
        pencil->setColor(m_palette[static_cast<size_t>(i - 1)]);
        m_paletteView->addChild(pencil);
        Sprite* top = Sprite::create("penchil_top.png");
        const Size s = pencil->getContentSize();
        top->setPosition(s.width / 2, s.height / 2);
        top->setTag(100);
        pencil->addChild(top);
    }
}

// Returns null before the palette is built and when no pencil carries the tag, so callers must
// check the result.
Button* ColorBook::pencil(int n) const {
    return m_paletteView ? dynamic_cast<Button*>(m_paletteView->getChildByTag(kPencilTag + n)) : nullptr;
}

void ColorBook::penclPressed(Ref* sender, Button::TouchEventType type) {
    auto* pencil = static_cast<Button*>(sender);
    pencil->runAction(Sequence::create({ScaleTo::create(0.2f, 0.8f), ScaleTo::create(0.2f, 1.0f)}));
    // The listener gets every phase of a touch, and only a release over the pencil may change the
    // colour.
    if (type != Button::TouchEventType::Ended) return;
    playTap();
    // Taking a pencil is the way back from the eraser to painting, even when it is the colour
    // already chosen.
    m_eraserOn = false;
    m_selectedColour = pencil->getTag() - kPencilTag;
}

void ColorBook::onTouchMoved(Touch* touch) {
    // Only the finger's present point is tested, so a move that ends outside the area is dropped
    // whole.
    if (!paintingArea().containsPoint(m_lastTouch)) return;
    // The paint texture is drawn with this layer's transform, so the stroke is
    // laid out in the layer's space: on a stretched tall screen too the paint
    // lands under the finger.
    const Vec2 current = convertToNodeSpace(touch->getLocation());
    const Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());
    // Pencils count from 1 and the palette from 0: pencil 7 has the tag 207 and paints with
    // m_palette[6].
    const Color3B colour = m_palette[static_cast<size_t>(m_selectedColour - 1)];
    const bool erase = m_eraserOn;
    // A move from (300, 400) to (303, 404) is 5 units long and gives five stamps, the first at
    // (303, 404) and the last at (300.6, 400.8).
    stampStroke(m_drawing, current, previous, [colour, erase](Sprite& stamp, const Vec2& at) {
        // Erasing works on the paint texture alone; the paper and the page are separate sprites
        // and stay whole.
        if (erase)
            stamp.setBlendFunc(BlendFunc::erase());
        else
            stamp.setColor(colour);
        stamp.setPosition(at);
    });
}

bool ColorBook::hit(const Node* node) const { return node->getBoundingBox().containsPoint(m_lastTouch); }

bool ColorBook::isEnabled(const Node* arrow) { return arrow->getOpacity() > kDimmed; }

void ColorBook::onTouchEnded(Touch*) {
    logTouchPoint();
    // During the fade this scene may still get touches, and another one on an arrow would change
    // Color_No again.
    if (m_leaving) return;
    if (hit(m_next) && isEnabled(m_next)) {
        playTap();
        Color_No += 1;
        reopen();
    } else if (hit(m_previous) && isEnabled(m_previous)) {
        playTap();
        Color_No -= 1;
        reopen();
    } else if (hit(m_reload)) {
        playTap();
        // Paint is cleared by opening the same page again with an empty texture.
        reopen();
    } else if (hit(m_eraser)) {
        playTap();
        m_eraserOn = true;
    } else if (hit(m_camera)) {
        playTap();
        // A failed save must not send the host a missing or stale picture.
        if (snapshot(true)) PlatformHelper::saveImageToCameraRoll();
    } else if (hit(m_share)) {
        playTap();
        if (snapshot(false)) PlatformHelper::shareImage();
    }
}

void ColorBook::reopen() {
    m_leaving = true;
    // The leading :: is needed: inside the class, plain createScene means the static member
    // without parameters, which hides the function that takes a SceneId.
    Scene* next = ::createScene(SceneId::ColorBook);
    if (next) Director::getInstance()->replaceScene(TransitionFade::create(kPageTurnFade, next));
}

bool ColorBook::snapshot(bool withBackground) {
    const Size win = Director::getInstance()->getWinSize();
    const int w = static_cast<int>(win.width), h = static_cast<int>(win.height);
    // The camera's picture keeps the background; the shared one leaves it out as well.
    if (withBackground) return saveSnapshot(this, w, h, {m_paletteView, m_reload, m_share, m_camera, m_eraser});
    return saveSnapshot(this, w, h, {m_paletteView, m_reload, m_share, m_camera, m_eraser, m_background});
}
