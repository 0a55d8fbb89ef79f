// The kept picture: redrawing only what changed gives exactly the pixels of
// a full redraw, for every kind of change, and touches only the changed area.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GlFixture.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/widgets/ScrollView.hpp"
#include "engine/render/FrameComposer.hpp"
#include "engine/scene/RenderTexture.hpp"
#include "engine/render/Texture.hpp"

namespace eng::test {
namespace {

const Color4F kBlack(0, 0, 0, 1);

// Both tests compose one scene: a screen-sized picture at the back, a render texture at order 1
// and two small pictures at order 2. The pictures have soft edges, so blending one over its own
// old pixels without clearing first would show up as a difference.
class FrameComposerTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        m_root = Node::create();
        m_back = Sprite::createWithTexture(softPicture(kScreen, 10));
        m_back->setPosition(kScreen / 2.f, kScreen / 2.f);
        m_root->addChild(m_back);
        m_small = Sprite::createWithTexture(softPicture(24, 90));
        m_small->setPosition(40.f, 200.f);
        m_root->addChild(m_small, 2);
        m_other = Sprite::createWithTexture(softPicture(24, 170));
        m_other->setPosition(210.f, 40.f);
        m_root->addChild(m_other, 2);
        // As large as the screen and centred on it, so a point in the render texture falls on the
        // same point of the screen.
        m_paint = RenderTexture::create(kScreen, kScreen);
        m_paint->setPosition(kScreen / 2.f, kScreen / 2.f);
        m_root->addChild(m_paint.get(), 1);
        m_brush = Sprite::createWithTexture(softPicture(8, 200));
    }

    // Composes the scene into the screen and reads it back.
    bool compose(FrameComposer& composer) {
        return composer.compose(PixelRect{0, 0, kScreen, kScreen}, kScreen, kScreen, kScreen, kScreen, kBlack,
                                [this](Renderer& r) { m_root->visit(r, Affine::identity()); });
    }
    Image screen() { return Renderer::instance().readPixels(kScreen, kScreen); }
    // The same scene drawn from nothing.
    Image fullRedraw() {
        // A new composer has nothing kept, so its first compose draws the whole scene. It draws
        // over the screen: read the kept result before calling this.
        FrameComposer fresh;
        fresh.setFramebufferKeepsPixels(true);
        compose(fresh);
        return screen();
    }
    static long differing(const Image& a, const Image& b) {
        long n = 0;
        // Counts pixels, not bytes: a difference in one channel or in four adds one. Both pictures
        // must have the same size.
        for (size_t i = 0; i < a.rgba.size(); i += 4)
            n += std::equal(a.rgba.begin() + i, a.rgba.begin() + i + 4, b.rgba.begin() + i) ? 0 : 1;
        return n;
    }

    struct Change {
        const char* name;
        std::function<void()> apply;
        // An upper limit; 0 means that compose must draw nothing and return false.
        long maxDamage;  // pixels
    };
    // The steps build on each other and must run in this order: hiding needs the sprite added
    // before it. The lambdas capture this, so m_added and m_view are read when a step runs, not
    // while the list is built and they are still null.
    std::vector<Change> changes() {
        // The limits leave some slack: a 24-pixel picture moved by 5 and 3 covers 29 x 27 pixels
        // in its old and new places together, against 40 x 40.
        return {
            {"nothing", [] {}, 0},
            {"a small sprite moves", [this] { m_small->setPosition(45.f, 203.f); }, 40 * 40},
            {"it fades", [this] { m_small->setOpacity(120); }, 30 * 30},
            {"it is tinted and turned", [this] {
                 m_small->setColor(Color3B(255, 90, 40));
                 m_small->setRotation(30.f);
             }, 45 * 45},
            {"two far apart move, each redrawn alone", [this] {
                 // Still turned by 30 degrees, this picture spans about 33 pixels. One rectangle
                 // around both moves would be over 190 on each side, far past the limit of 4050
                 // pixels.
                 m_small->setPosition(50.f, 190.f);
                 m_other->setPosition(200.f, 50.f);
             }, 2 * 45 * 45},
            {"another picture", [this] { m_other->setTexture(softPicture(30, 40)); }, 40 * 40},
            {"a stroke into the render texture", [this] {
                 m_paint->begin();
                 // Six 8-pixel dabs, 3 apart, cover 23 x 8 pixels. Damage of the whole render
                 // texture would break the limit.
                 for (int i = 0; i < 6; ++i) {
                     m_brush->setPosition(120.f + i * 3, 100.f);
                     m_paint->drawNode(m_brush.get());
                 }
                 m_paint->end();
             }, 40 * 20},
            {"a sprite added between others", [this] {
                 Sprite* s = Sprite::createWithTexture(softPicture(20, 120));
                 s->setPosition(100.f, 150.f);
                 m_root->addChild(s, 1);
                 m_added = s;
             }, 30 * 30},
            {"hidden", [this] { m_added->setVisible(false); }, 30 * 30},
            {"removed", [this] { m_other->removeFromParent(); }, 45 * 45},
            {"the big picture moves", [this] { m_back->setPosition(kScreen / 2.f + 3, kScreen / 2.f); },
             kScreen * kScreen},
            {"a clipped view scrolls", [this] {
                 ScrollView* view = ScrollView::create();
                 // The content is 100 x 200 but the view only 100 x 60: damage counted without the
                 // clip could reach 20000 pixels, against a limit of 7700.
                 view->setContentSize(Size(100, 60));
                 view->setInnerContainerSize(Size(100, 200));
                 view->setPosition(Vec2(20, 20));
                 // Half inside the clip, sliding further in.
                 Sprite* s = Sprite::createWithTexture(softPicture(50, 60));
                 s->setPosition(50.f, 180.f);
                 view->addChild(s);
                 m_root->addChild(view, 3);
                 m_view = view;
             }, 110 * 70},
            {"its content slides inside the clip", [this] { m_view->setInnerContainerPosition(Vec2(0, -120)); },
             110 * 70},
        };
    }

    // Owns the tree. The plain Sprite and ScrollView pointers are borrowed, and m_other is not
    // used again after the step that removes it.
    RefPtr<Node> m_root;
    Sprite* m_back = nullptr;
    Sprite* m_small = nullptr;
    Sprite* m_other = nullptr;
    Sprite* m_added = nullptr;
    ScrollView* m_view = nullptr;
    RefPtr<RenderTexture> m_paint;
    RefPtr<Sprite> m_brush;
};

TEST_F(FrameComposerTest, RedrawingOnlyTheChangesGivesTheFullRedrawsPixels) {
    FrameComposer composer;
    composer.setFramebufferKeepsPixels(true);
    ASSERT_TRUE(compose(composer));
    EXPECT_EQ(composer.lastDamagedPixels(), long(kScreen) * kScreen);
    for (const Change& c : changes()) {
        SCOPED_TRACE(c.name);
        c.apply();
        EXPECT_EQ(compose(composer), c.maxDamage > 0);
        EXPECT_LE(composer.lastDamagedPixels(), c.maxDamage);
        const Image kept = screen();
        EXPECT_EQ(differing(kept, fullRedraw()), 0);
    }
}

TEST_F(FrameComposerTest, AScreenThatLosesItsPixelsOverASwapGetsThemBack) {
    FrameComposer composer;
    composer.setFramebufferKeepsPixels(false);
    compose(composer);
    Renderer& r = Renderer::instance();
    for (const Change& c : changes()) {
        SCOPED_TRACE(c.name);
        // The swap left something else in the buffer.
        r.beginFrame(kScreen, kScreen, kScreen, kScreen, Color4F(1, 0, 1, 1));
        r.endFrame();
        // Comes after the magenta frame and before compose, which then has to bring back the
        // unchanged area too, not just the damage.
        composer.swapped();
        c.apply();
        // When nothing changed compose draws nothing and the magenta would stay, so show has to
        // put the kept picture back.
        if (!compose(composer)) composer.show();
        const Image kept = screen();
        EXPECT_EQ(differing(kept, fullRedraw()), 0);
    }
}

}  // namespace
}  // namespace eng::test
