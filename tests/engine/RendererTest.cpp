/*
 * Checks how the renderer places, batches, clips and blends quads. Each test opens a frame with a
 * pixel size and a design size, queues quads, closes the frame, and only then reads pixels or the
 * draw call count. The renderer is a single shared instance, so pushed scissors are popped again
 * before the frame ends. Rectangles count y upwards, while rows of the image read back count from
 * the top, hence the probes written as kScreen minus a height.
 */
#include <gtest/gtest.h>

#include "GlFixture.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"

namespace eng::test {
namespace {

class RendererTest : public GlTest {
protected:
    Renderer& r = Renderer::instance();
    const Color4F clearBlack{0.f, 0.f, 0.f, 1.f};
    const Color4B red{255, 0, 0, 255};
    const Color4B green{0, 255, 0, 255};
    const Color4B black{0, 0, 0, 255};
};

TEST_F(RendererTest, DesignAreaIsStretchedOntoTheFramebufferWithYUp) {
    // 128 x 64 design units on 256 x 256 pixels: x doubled, y quadrupled.
    r.beginFrame(kScreen, kScreen, 128.f, 64.f, clearBlack);
    // A null texture draws the plain vertex colour. The quad becomes 64 * 2 = 128 pixels wide and
    // 16 * 4 = 64 high.
    r.drawQuad(nullptr, rectQuad(Rect(0, 0, 64, 16), red), BlendFunc());
    r.endFrame();
    Image img = r.readPixels(kScreen, kScreen);
    EXPECT_TRUE(pixelNear(img, 1, kScreen - 1, red));    // bottom left
    EXPECT_TRUE(pixelNear(img, 126, kScreen - 63, red));  // just inside the top-right corner
    EXPECT_TRUE(pixelNear(img, 130, kScreen - 1, black));
    EXPECT_TRUE(pixelNear(img, 1, kScreen - 66, black));
}

TEST_F(RendererTest, BatchesBreakOnlyOnTextureOrBlendChange) {
    const uint8_t white[4] = {255, 255, 255, 255};
    // The two textures hold the same pixel, so only their identity can split a batch.
    RefPtr<Texture> a(Texture::createFromPixels(1, 1, white));
    RefPtr<Texture> b(Texture::createFromPixels(1, 1, white));
    struct Case {
        const char* name;
        std::vector<std::pair<const Texture*, BlendFunc>> quads;
        uint32_t drawCalls;
    };
    const BlendFunc normal, add = BlendFunc::additive();
    // Order counts: textures a, b, a take three calls, because the two uses of a are not merged
    // across b.
    const std::vector<Case> cases = {
        {"same texture", std::vector<std::pair<const Texture*, BlendFunc>>(100, {a.get(), normal}), 1},
        {"alternating textures", {{a.get(), normal}, {b.get(), normal}, {a.get(), normal}}, 3},
        {"blend change", {{a.get(), normal}, {a.get(), add}, {a.get(), add}}, 2},
        {"flat colour batches too", {{nullptr, normal}, {nullptr, normal}}, 1},
    };
    for (const Case& c : cases) {
        r.beginFrame(kScreen, kScreen, kScreen, kScreen, clearBlack);
        // Place and colour are the same for each quad, leaving texture and blend as the only
        // differences.
        for (const auto& [tex, blend] : c.quads) r.drawQuad(tex, rectQuad(Rect(0, 0, 8, 8), red), blend);
        r.endFrame();
        // The count covers this frame alone, so the cases do not add up.
        EXPECT_EQ(r.drawCallsThisFrame(), c.drawCalls) << c.name;
    }
}

TEST_F(RendererTest, NestedScissorsIntersectAndPopRestores) {
    // Design 128 x 128 on 256 pixels: scissor rectangles are scaled by 2.
    r.beginFrame(kScreen, kScreen, 128.f, 128.f, clearBlack);
    r.pushScissor(Rect(0, 0, 64, 64));
    // The outer clip is pixels 0 to 128 and this one 64 to 192, so together they leave 64 to 128.
    r.pushScissor(Rect(32, 32, 64, 64));
    r.drawQuad(nullptr, rectQuad(Rect(0, 0, 128, 128), red), BlendFunc());
    r.popScissor();
    // Lies outside the inner clip, so it appears only if the pop brought the outer one back.
    r.drawQuad(nullptr, rectQuad(Rect(0, 0, 16, 16), green), BlendFunc());
    r.popScissor();
    r.drawQuad(nullptr, rectQuad(Rect(120, 120, 8, 8), green), BlendFunc());
    r.endFrame();
    Image img = r.readPixels(kScreen, kScreen);
    EXPECT_TRUE(pixelNear(img, 66, kScreen - 66, red));     // inside both
    EXPECT_TRUE(pixelNear(img, 126, kScreen - 126, red));
    // The inner rectangle alone would include this pixel, so red here would mean it had replaced
    // the outer one instead of being intersected with it.
    EXPECT_TRUE(pixelNear(img, 130, kScreen - 130, black));  // outside the outer one
    EXPECT_TRUE(pixelNear(img, 60, kScreen - 60, black));    // outside the inner one
    EXPECT_TRUE(pixelNear(img, 10, kScreen - 10, green));    // outer scissor again
    EXPECT_TRUE(pixelNear(img, 250, 5, green));              // no scissor at all
}

TEST_F(RendererTest, TexturedQuadsBlendPremultiplied) {
    // Half-transparent white, premultiplied, over red gives pink.
    const uint8_t halfWhite[4] = {128, 128, 128, 128};
    RefPtr<Texture> tex(Texture::createFromPixels(1, 1, halfWhite));
    r.beginFrame(kScreen, kScreen, kScreen, kScreen, clearBlack);
    r.drawQuad(nullptr, rectQuad(Rect(0, 0, 64, 64), red), BlendFunc());
    r.drawQuad(tex.get(), rectQuad(Rect(0, 0, 32, 32), Color4B(255, 255, 255, 255)), BlendFunc());
    r.endFrame();
    Image img = r.readPixels(kScreen, kScreen);
    // The source is added as it is and the red below is scaled by 127/255: red 128 + 127 = 255,
    // green and blue 128 + 0. Multiplying the source by alpha again would give a darker red of
    // about 191.
    EXPECT_TRUE(pixelNear(img, 10, kScreen - 10, Color4B(255, 128, 128, 255)));
    // Beyond the 32-wide glassy quad, the red stays as drawn.
    EXPECT_TRUE(pixelNear(img, 40, kScreen - 10, red));
}

}  // namespace
}  // namespace eng::test
