/*
 * Builds small scenes of widgets, renders them through OpenGL and checks single pixels read back
 * from the frame. SetUp points the data folder at a scratch folder and fills it with solid
 * pictures, so widgets load them by bare file name and a pixel's colour tells which picture is
 * showing. A test changes a widget or sends touches to events(), then calls draw() again, since an
 * image shows only the state at the time it was drawn. TearDown puts the old data folder back,
 * because that setting is shared beyond the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "GlFixture.hpp"
#include "InputFixture.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/widgets/Button.hpp"
#include "engine/widgets/Menu.hpp"
#include "engine/widgets/ScrollView.hpp"
#include "engine/base/Paths.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/time/IntervalActions.hpp"

namespace eng::test {
namespace {

// Also the colour each frame is cleared to, so a black pixel means nothing was drawn there.
const Color4B kBlack{0, 0, 0, 255};
const Color4B kWhite{255, 255, 255, 255};
const Color4B kRed{255, 0, 0, 255};
const Color4B kGreen{0, 255, 0, 255};

// Widgets drawn on the 256 x 256 test screen (one pixel per unit) from small
// solid pictures written into a scratch data folder.
class WidgetDrawingTest : public InputTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureGlContext()) << "no GLES2 context";
        InputTest::SetUp();
        m_oldDataDir = dataDir();
        setDataDir(m_dir.path());
        writeSolid("widget_white.png", kWhite);
        writeSolid("widget_green.png", kGreen);
        writeSolid("widget_red.png", kRed);
    }
    void TearDown() override {
        InputTest::TearDown();
        setDataDir(m_oldDataDir);
    }
    void writeSolid(const std::string& name, Color4B c) {
        Image img;
        img.width = img.height = 20;
        // 20 x 20 pixels make 400 rounds of four bytes each.
        for (int i = 0; i < 400; ++i) img.rgba.insert(img.rgba.end(), {c.r, c.g, c.b, c.a});
        ASSERT_TRUE(savePng(m_dir.path() + name, img));
    }
    // Renders the whole scene anew on each call, starting from the identity transform, so a world
    // unit stays one pixel.
    Image draw() {
        Renderer& r = Renderer::instance();
        r.beginFrame(kScreen, kScreen, kScreen, kScreen, Color4F(0, 0, 0, 1));
        scene()->visit(r, Affine::identity());
        r.endFrame();
        return r.readPixels(kScreen, kScreen);
    }
    // World y runs up, image rows down.
    static ::testing::AssertionResult at(const Image& img, int x, int y, Color4B want) {
        // World y 52 is read from row 256 - 1 - 52 = 203.
        return pixelNear(img, x, kScreen - 1 - y, want, 3);
    }

private:
    ScratchDir m_dir;
    std::string m_oldDataDir;
};

TEST_F(WidgetDrawingTest, ScrollViewDrawsChildrenOnlyInsideItsView) {
    ScrollView* v = ScrollView::create();
    v->setContentSize(Size(100, 100));
    v->setInnerContainerSize(Size(100, 100));
    v->setPosition(Vec2(50, 50));
    scene()->addChild(v);
    // A 200 x 200 picture over the whole world area 0..200.
    Sprite* big = Sprite::create("widget_white.png");
    big->setScale(10.f);
    // Relative to the view, which itself sits at 50, 50: the centre lands on world 100, 100 and
    // the picture reaches 100 units to each side.
    big->setPosition(Vec2(50, 50));
    v->addChild(big);

    Image img = draw();
    // The view spans 50 to 150, so 52 and 147 lie just inside it and 47 and 152 just outside. The
    // picture covers all five points, so black can only come from the clipping.
    EXPECT_TRUE(at(img, 52, 52, kWhite));
    EXPECT_TRUE(at(img, 147, 147, kWhite));
    EXPECT_TRUE(at(img, 47, 100, kBlack));
    EXPECT_TRUE(at(img, 100, 152, kBlack));
    EXPECT_TRUE(at(img, 170, 170, kBlack));

    v->setClippingEnabled(false);
    img = draw();
    EXPECT_TRUE(at(img, 47, 100, kWhite));
    EXPECT_TRUE(at(img, 170, 170, kWhite));
}

TEST_F(WidgetDrawingTest, ButtonPictureTakesTintOpacityAndPressZoom) {
    // 20 x 20 at (100, 100): 90..110 on both axes.
    Button* b = Button::create("widget_white.png");
    b->setPosition(Vec2(100, 100));
    b->setZoomScale(0.5f);
    scene()->addChild(b);
    Sprite* top = Sprite::create("widget_white.png");
    // The child shrinks to 5 x 5 units around the button's centre, about 97.5 to 102.5, which
    // leaves 92, 92 to show the button's own picture.
    top->setScale(0.25f);
    top->setPosition(Vec2(10, 10));
    b->addChild(top);
    ASSERT_NE(b->getRendererNormal(), nullptr);
    EXPECT_EQ(b->getContentSize(), Size(20, 20));

    b->setColor(Color3B(255, 0, 0));
    Image img = draw();
    EXPECT_TRUE(at(img, 92, 92, kRed));
    EXPECT_TRUE(at(img, 100, 100, kWhite));  // the child is not tinted
    // Three units left of the resting picture; the same point turns red while the button is held
    // and so shows the zoom.
    EXPECT_TRUE(at(img, 87, 100, kBlack));

    // Held: the picture grows by half about its centre (85..115); the box does not.
    events().touchBegan(0, Vec2(100, 100));
    img = draw();
    EXPECT_TRUE(at(img, 87, 100, kRed));
    events().touchEnded(0, Vec2(100, 100));
    img = draw();
    EXPECT_TRUE(at(img, 87, 100, kBlack));

    // A fade acts on the picture.
    b->runAction(FadeTo::create(0.1f, 128));
    // Runs longer than the 0.1 second fade, so the opacity has settled at 128.
    run(0.2f);
    img = draw();
    // Red at opacity 128 over black gives 255 * 128 / 255 = 128.
    EXPECT_TRUE(at(img, 92, 92, Color4B(128, 0, 0, 255)));
}

TEST_F(WidgetDrawingTest, PressedAndDisabledPicturesShowInTheirState) {
    Button* b = Button::create("widget_white.png", "widget_green.png", "widget_red.png");
    b->setPosition(Vec2(100, 100));
    // With no press zoom, the picture is the only thing that can change between states.
    b->setZoomScale(0.f);
    scene()->addChild(b);
    EXPECT_TRUE(at(draw(), 100, 100, kWhite));
    events().touchBegan(0, Vec2(100, 100));
    EXPECT_TRUE(at(draw(), 100, 100, kGreen));
    events().touchMoved(0, Vec2(200, 200));  // slid off: normal again
    EXPECT_TRUE(at(draw(), 100, 100, kWhite));
    // The touch ends before the button is disabled and before the menu is placed at this same
    // point, so the menu sees only its own touch.
    events().touchEnded(0, Vec2(200, 200));
    b->setEnabled(false);
    EXPECT_TRUE(at(draw(), 100, 100, kRed));

    // Menu items: selected picture while held, the new normal picture after a swap.
    MenuItemImage* item = MenuItemImage::create("widget_white.png", "widget_green.png", [](Ref*) {});
    Menu* menu = Menu::create(item);
    menu->setPosition(Vec2(200, 200));
    scene()->addChild(menu);
    EXPECT_TRUE(at(draw(), 200, 200, kWhite));
    events().touchBegan(1, Vec2(200, 200));
    EXPECT_TRUE(at(draw(), 200, 200, kGreen));
    events().touchEnded(1, Vec2(200, 200));
    // The item is no longer held, so red can only be the new normal picture; its selected one is
    // green.
    item->setNormalImage("widget_red.png");
    EXPECT_TRUE(at(draw(), 200, 200, kRed));
}

}  // namespace
}  // namespace eng::test
