// A frame is drawn once it is known whole: what a later opaque picture hides
// is not drawn, and what shows around and through it is drawn as before.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GlFixture.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"

namespace eng::test {
namespace {

const Color4F kBlack(0, 0, 0, 1);
const Color4B kWhite(255, 255, 255, 255);

// A picture of one premultiplied colour, with a band of `margin` fully
// transparent texels around it.
RefPtr<Texture> flat(int side, Color4B c, int margin = 0) {
    std::vector<uint8_t> px(static_cast<size_t>(side) * side * 4, 0);
    for (int y = margin; y < side - margin; ++y) {
        for (int x = margin; x < side - margin; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * side + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return RefPtr<Texture>(Texture::createFromPixels(side, side, px.data()));
}

class RecordedFrameTest : public GlTest {
protected:
    Renderer& r = Renderer::instance();
    // Image rows run top to bottom; world y runs up.
    ::testing::AssertionResult at(const Image& img, int x, int y, Color4B want) {
        return pixelNear(img, x, img.height - 1 - y, want, 0);
    }
};

TEST_F(RecordedFrameTest, APictureHiddenBehindAnOpaqueOneCostsNoDrawing) {
    RefPtr<Texture> back = flat(kScreen, Color4B(255, 0, 0, 255));
    RefPtr<Texture> front = flat(kScreen, Color4B(0, 0, 255, 255));
    r.beginFrame(kScreen, kScreen, kScreen, kScreen, kBlack);
    r.drawQuad(back.get(), rectQuad(Rect(0, 0, kScreen, kScreen), kWhite), BlendFunc());
    r.drawQuad(front.get(), rectQuad(Rect(0, 0, kScreen, kScreen), kWhite), BlendFunc());
    r.endFrame();
    EXPECT_EQ(r.drawCallsThisFrame(), 1u);
    const Image img = r.readPixels(kScreen, kScreen);
    EXPECT_TRUE(at(img, 0, 0, Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(at(img, 255, 255, Color4B(0, 0, 255, 255)));
}

TEST_F(RecordedFrameTest, WhatShowsAroundAndThroughOpaquePicturesIsDrawn) {
    // A red background picture; a green one with a transparent margin of 64
    // texels; a half-transparent white square and an opaque blue one on top.
    RefPtr<Texture> back = flat(kScreen, Color4B(255, 0, 0, 255));
    RefPtr<Texture> framed = flat(kScreen, Color4B(0, 255, 0, 255), 64);
    RefPtr<Texture> glass = flat(16, Color4B(128, 128, 128, 128));
    RefPtr<Texture> blue = flat(16, Color4B(0, 0, 255, 255));
    r.beginFrame(kScreen, kScreen, kScreen, kScreen, kBlack);
    r.drawQuad(back.get(), rectQuad(Rect(0, 0, kScreen, kScreen), kWhite), BlendFunc());
    r.drawQuad(framed.get(), rectQuad(Rect(0, 0, kScreen, kScreen), kWhite), BlendFunc());
    r.drawQuad(glass.get(), rectQuad(Rect(100, 100, 40, 40), kWhite), BlendFunc());
    r.drawQuad(blue.get(), rectQuad(Rect(150, 150, 40, 40), kWhite), BlendFunc());
    r.pushScissor(Rect(0, 0, 32, 32));
    r.drawQuad(blue.get(), rectQuad(Rect(0, 0, 64, 64), kWhite), BlendFunc());
    r.popScissor();
    r.endFrame();
    const Image img = r.readPixels(kScreen, kScreen);
    const struct {
        int x, y;
        Color4B want;
        const char* where;
    } points[] = {
        {40, 40, Color4B(255, 0, 0, 255), "in the transparent margin"},
        {20, 20, Color4B(0, 0, 255, 255), "inside the clip"},
        {40, 20, Color4B(255, 0, 0, 255), "beside the clip"},
        {63, 128, Color4B(255, 0, 0, 255), "the margin's last texel"},
        {64, 128, Color4B(0, 255, 0, 255), "the picture's first texel"},
        {120, 120, Color4B(128, 255, 128, 255), "through the glass"},
        {160, 160, Color4B(0, 0, 255, 255), "the blue square"},
        {149, 160, Color4B(0, 255, 0, 255), "beside it"},
        {191, 160, Color4B(0, 255, 0, 255), "right of it"},
        {160, 194, Color4B(255, 0, 0, 255), "above it, in the margin"},
    };
    for (const auto& p : points) EXPECT_TRUE(at(img, p.x, p.y, p.want)) << p.where;
}

// The corners of a square of side `side` about (cx, cy), turned by `degrees`.
Quad turnedSquare(float cx, float cy, float side, float degrees, Color4B c) {
    Quad q = rectQuad(Rect(0, 0, side, side), c);
    const float a = degrees * 3.14159265f / 180.f, cs = std::cos(a), sn = std::sin(a);
    for (QuadVertex& v : q.v) {
        const float x = v.x - side / 2, y = v.y - side / 2;
        v.x = cx + x * cs - y * sn;
        v.y = cy + x * sn + y * cs;
    }
    return q;
}

TEST_F(RecordedFrameTest, WhatATurnedOpaquePictureHidesIsNotDrawn) {
    RefPtr<Texture> red = flat(64, Color4B(255, 0, 0, 255));
    RefPtr<Texture> green = flat(64, Color4B(0, 255, 0, 255));
    RefPtr<Texture> blue = flat(64, Color4B(0, 0, 255, 255));
    // A small red square and a wide green band under a blue square turned by
    // 10 degrees; the band reaches out on both sides.
    r.beginFrame(kScreen, kScreen, kScreen, kScreen, kBlack);
    r.drawQuad(red.get(), rectQuad(Rect(110, 110, 36, 36), kWhite), BlendFunc());
    r.drawQuad(green.get(), rectQuad(Rect(0, 100, kScreen, 56), kWhite), BlendFunc());
    r.drawQuad(blue.get(), turnedSquare(128, 128, 160, 10, kWhite), BlendFunc());
    r.endFrame();
    const Image img = r.readPixels(kScreen, kScreen);
    EXPECT_TRUE(at(img, 128, 128, Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(at(img, 5, 128, Color4B(0, 255, 0, 255))) << "the band left of the square";
    EXPECT_TRUE(at(img, 250, 128, Color4B(0, 255, 0, 255))) << "and right of it";
    EXPECT_TRUE(at(img, 128, 20, Color4B(0, 0, 0, 255))) << "below the band, beside the square";
    // The red square, wholly hidden, costs no draw call: the band (through a
    // few scissors beside the square) and the square itself do.
    r.beginFrame(kScreen, kScreen, kScreen, kScreen, kBlack);
    r.drawQuad(red.get(), rectQuad(Rect(110, 110, 36, 36), kWhite), BlendFunc());
    r.drawQuad(blue.get(), turnedSquare(128, 128, 160, 10, kWhite), BlendFunc());
    r.endFrame();
    EXPECT_EQ(r.drawCallsThisFrame(), 1u);
}

}  // namespace
}  // namespace eng::test
