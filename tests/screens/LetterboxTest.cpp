// A window of another shape than the phone shows the phone letterboxed, the
// scene's backdrop beside it rather than black, and a tap lands where things
// are drawn, whatever the window's shape.
#include <gtest/gtest.h>

#include <algorithm>

#include "activities/calls/Calling_Screen.hpp"
#include "engine/platform/GLView.hpp"
#include "engine/platform/Input.hpp"
#include "engine/render/Renderer.hpp"
#include "support/ScreenHarness.hpp"

using namespace eng;

namespace {

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < left; }
};

Image drawWindow(const Size& window) {
    Director::getInstance()->drawScene();
    return Renderer::instance().readPixels(static_cast<int>(window.width), static_cast<int>(window.height));
}

// Pixels (window coordinates, origin top left) that differ between two pictures.
Box difference(const Image& a, const Image& b) {
    Box box;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
            if (std::equal(&a.rgba[i], &a.rgba[i] + 3, &b.rgba[i])) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

bool black(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

double blackShare(const Image& image) {
    long count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) count += black(image, x, y);
    return static_cast<double>(count) / (static_cast<double>(image.width) * image.height);
}

class Letterbox : public ScreenTest {};

}  // namespace

TEST_F(Letterbox, ATapWhereAKeyIsDrawnPressesItInWindowsOfEveryShape) {
    show(Calling_Screen::createScene());
    Calling_Screen* calls = screen<Calling_Screen>();
    GLView* view = GLView::current();
    // Window sizes within the off-screen surface (768 x 1024), so that all of each can be read back.
    const Size windows[] = {{768, 1024}, {768, 600}, {500, 1000}, {700, 700}, {300, 1024}};
    std::string typed;
    for (const Size& window : windows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(window.width)) + "x" + std::to_string(static_cast<int>(window.height)));
        view->setWindowSize(window.width, window.height);
        const Rect vp = view->getViewport();
        // Never stretched: the shown frame keeps 3:4 and fills the window one way.
        EXPECT_NEAR(vp.size.width / vp.size.height, 768.0 / 1024.0, 0.01);
        EXPECT_TRUE(vp.size.width == window.width || vp.size.height == window.height);

        Node* key = calls->dialKey(5);
        const Image shown = drawWindow(window);
        key->setVisible(false);
        const Image hidden = drawWindow(window);
        key->setVisible(true);
        const Box drawn = difference(shown, hidden);
        ASSERT_FALSE(drawn.empty()) << "the key is not drawn";
        const float cx = (drawn.left + drawn.right + 1) / 2.f, cy = (drawn.top + drawn.bottom + 1) / 2.f;
        EXPECT_NEAR(cx, vp.getMidX() + (key->getPositionX() - 384) * vp.size.width / 768, 2.0);

        // Bands show the backdrop, hardly a pixel of it black, and are not part of the phone: a tap
        // there does nothing.
        EXPECT_LT(blackShare(shown), 0.1);
        if (vp.origin.x >= 1 || vp.origin.y >= 1) {
            const int bx = vp.origin.x >= 1 ? 0 : static_cast<int>(cx), by = vp.origin.y >= 1 ? 0 : static_cast<int>(cy);
            EXPECT_FALSE(black(shown, bx, by));
            clearLines();
            viewTouchDown(0, Vec2(static_cast<float>(bx), static_cast<float>(by)));
            frame();
            viewTouchUp(0, Vec2(cx, cy));
            EXPECT_EQ(countTraced("effect-play"), 0);
        }

        clearLines();
        viewTouchDown(0, Vec2(cx, cy));
        frame();
        viewTouchUp(0, Vec2(cx, cy));
        typed += "5";
        EXPECT_EQ(calls->numberDisplay()->getString(), typed);
        EXPECT_EQ(countTraced("effect-play button_Click.mp3"), 1);
    }
}
