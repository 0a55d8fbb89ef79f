/*
 * Renders short strings with a real TrueType font and checks the returned size, the texture and
 * where the ink lands. The fixture copies the font into the scratch directory before each test,
 * and styles then name it by its bare file name. To find ink, a texture is drawn at its own size
 * onto a black screen and the pixels are read back. Empty text and a missing font must give no
 * texture and a zero width.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "GlFixture.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Text.hpp"
#include "engine/render/Texture.hpp"

namespace eng::test {
namespace {

// Rows and columns of the text texture that hold any ink.
struct InkBounds {
    // The bounds start inside out, so the first ink pixel replaces all four. A maxX still at -1
    // means no ink was found.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

class TextTest : public ScratchDataTest {
protected:
    void SetUp() override {
        ScratchDataTest::SetUp();
        std::ifstream src("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        // A fatal failure during set-up makes the test framework skip the test body, so no test
        // runs without its font.
        ASSERT_TRUE(src) << "fonts-dejavu-core is needed";
        std::ofstream(m_dir + "Sans.ttf", std::ios::binary) << src.rdbuf();
    }
    // Draws the texture 1:1 onto the screen and finds the ink.
    InkBounds inkOf(Texture* tex, const Size& size) {
        Renderer& r = Renderer::instance();
        r.beginFrame(kScreen, kScreen, kScreen, kScreen, Color4F(0, 0, 0, 1));
        // Scene y grows upwards while image rows count from the top. Placing the quad at kScreen -
        // height puts the first text row in image row 0.
        r.drawQuad(tex, rectQuad(Rect(0, kScreen - size.height, size.width, size.height),
                                 Color4B(255, 255, 255, 255)),
                   BlendFunc());
        r.endFrame();
        Image img = r.readPixels(kScreen, kScreen);
        InkBounds b;
        for (int y = 0; y < static_cast<int>(size.height); ++y) {
            for (int x = 0; x < static_cast<int>(size.width); ++x) {
                // White on black makes the red channel enough; the threshold leaves out the faint
                // edges of smoothed glyphs.
                if (pixelAt(img, x, y)[0] > 128) {
                    b.minX = std::min(b.minX, x);
                    b.maxX = std::max(b.maxX, x);
                    b.minY = std::min(b.minY, y);
                    b.maxY = std::max(b.maxY, y);
                }
            }
        }
        return b;
    }
};

TEST_F(TextTest, TextWithoutBoxHasItsOwnSizeAndInk) {
    TextStyle style;
    style.fontFile = "Sans.ttf";
    style.fontSize = 32;
    Size size;
    RefPtr<Texture> tex(renderText("Hello", style, size));
    ASSERT_NE(tex.get(), nullptr);
    EXPECT_GT(size.width, 40.f);
    EXPECT_GE(size.height, 32.f);
    EXPECT_EQ(tex->width(), static_cast<int>(size.width));
    InkBounds ink = inkOf(tex.get(), size);
    EXPECT_GE(ink.maxX, 0) << "no ink at all";

    style.bold = true;
    Size boldSize;
    RefPtr<Texture> bold(renderText("Hello", style, boldSize));
    ASSERT_NE(bold.get(), nullptr);
    EXPECT_GT(boldSize.width, size.width);

    // size still holds the width of "Hello" here, so the zero below shows that it is written even
    // when there is no texture.
    EXPECT_EQ(renderText("", style, size), nullptr);
    EXPECT_EQ(size.width, 0.f);
}

TEST_F(TextTest, BoxAlignmentPlacesTheText) {
    struct Case {
        HAlign h;
        VAlign v;
        // Near means within 10 pixels of that edge of the 200 x 100 box. False is checked as
        // strictly as true, so centred text must keep away from all four edges.
        bool nearLeft, nearRight, nearTop, nearBottom;
    };
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, true, false, true, false},
        {HAlign::Right, VAlign::Bottom, false, true, false, true},
        {HAlign::Center, VAlign::Center, false, false, false, false},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.fontFile = "Sans.ttf";
        style.fontSize = 20;
        style.box = Size(200, 100);
        style.hAlign = c.h;
        style.vAlign = c.v;
        Size size;
        RefPtr<Texture> tex(renderText("ab", style, size));
        ASSERT_NE(tex.get(), nullptr);
        EXPECT_EQ(size, Size(200, 100));
        InkBounds ink = inkOf(tex.get(), size);
        SCOPED_TRACE(testing::Message() << "ink x " << ink.minX << ".." << ink.maxX << " y "
                                        << ink.minY << ".." << ink.maxY);
        EXPECT_EQ(ink.minX < 10, c.nearLeft);
        EXPECT_EQ(ink.maxX > 190, c.nearRight);
        EXPECT_EQ(ink.minY < 10, c.nearTop);
        EXPECT_EQ(ink.maxY > 90, c.nearBottom);
        if (c.h == HAlign::Center) {
            EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 100.0, 4.0);
            // The vertical tolerance is wider because "ab" has no descenders, so its ink sits off
            // the middle of the line.
            EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 50.0, 8.0);
        }
    }
}

TEST_F(TextTest, LongTextWrapsWithinTheBoxWidth) {
    TextStyle style;
    style.fontFile = "Sans.ttf";
    style.fontSize = 20;
    // A height of 0 leaves the height open: the text wraps at 120 and the returned height grows
    // with the lines.
    style.box = Size(120, 0);
    Size size;
    RefPtr<Texture> tex(renderText("one two three four five six", style, size));
    ASSERT_NE(tex.get(), nullptr);
    EXPECT_EQ(size.width, 120.f);
    EXPECT_GT(size.height, 40.f);  // more than one line
}

TEST_F(TextTest, MissingFontIsLoggedOnce) {
    TextStyle style;
    style.fontFile = "NoSuchFont.ttf";
    // Starting from 5 x 5 shows that a failed call resets the width.
    Size size(5, 5);
    EXPECT_EQ(renderText("hi", style, size), nullptr);
    EXPECT_EQ(renderText("hi", style, size), nullptr);
    EXPECT_EQ(size.width, 0.f);
    EXPECT_EQ(logLinesWith("NoSuchFont.ttf"), 1u);
}

}  // namespace
}  // namespace eng::test
