/*
 * Draws small tinted squares into an off-screen texture and checks the pixels read back from it.
 * The first fixture makes a new target for its tests, stamp() draws one node into it, and
 * worldPixel() looks up a point in the image that readImage() returns. A second fixture adds a
 * scratch folder to save in and collects trace and log lines. The last test stands alone and
 * compares a large picture byte by byte after an exact copy, then shifts it to see texels blend.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "GlFixture.hpp"
#include "engine/base/Log.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/base/Paths.hpp"
#include "engine/scene/RenderTexture.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/PngRead.hpp"

namespace eng::test {
namespace {

// The "64x64" in the trace test and many positions below are written out for this size.
constexpr int kSize = 64;
const Color4B kTransparent{0, 0, 0, 0};
const Color4B kRed{255, 0, 0, 255};
const Color4B kBlue{0, 0, 255, 255};

// A sprite of a square opaque white picture, tinted.
RefPtr<Sprite> square(int side, Color3B tint = Color3B::white(), uint8_t alpha = 255) {
    // Alpha fills the colour channels too, so the white is already premultiplied: 128 gives (128,
    // 128, 128, 128), which a red tint turns into (128, 0, 0, 128).
    std::vector<uint8_t> px(static_cast<size_t>(side) * side * 4, alpha);
    RefPtr<Sprite> s(Sprite::createWithTexture(Texture::createFromPixels(side, side, px.data())));
    s->setColor(tint);
    return s;
}

// Image rows run top to bottom; world y runs up.
::testing::AssertionResult worldPixel(const Image& img, int x, int y, Color4B want) {
    // In an image 64 high, world y 40 is row 23.
    return pixelNear(img, x, img.height - 1 - y, want);
}

class RenderTextureTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        rt = RenderTexture::create(kSize, kSize);
        ASSERT_TRUE(rt);
    }
    RefPtr<RenderTexture> rt;

    // Draws one node in a begin/end pair of its own and does not clear first, so stamps add up.
    void stamp(Node* node) {
        rt->begin();
        rt->drawNode(node);
        rt->end();
    }
};

TEST_F(RenderTextureTest, StartsTransparentAndTakesPaint) {
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->getContentSize(), Size(kSize, kSize));
    EXPECT_TRUE(worldPixel(rt->readImage(), 5, 5, kTransparent));

    RefPtr<Sprite> brush = square(8, Color3B(255, 0, 0));
    // The brush is placed by its centre and covers 12..20 x 36..44. So (13, 37) lies just inside
    // its corner and (16, 46) just above it, while (40, 16) would be red if x and y were swapped.
    brush->setPosition(16, 40);
    stamp(brush.get());
    Image img = rt->readImage();
    EXPECT_TRUE(worldPixel(img, 16, 40, kRed));
    EXPECT_TRUE(worldPixel(img, 13, 37, kRed));
    EXPECT_TRUE(worldPixel(img, 16, 46, kTransparent));
    EXPECT_TRUE(worldPixel(img, 40, 16, kTransparent));
}

TEST_F(RenderTextureTest, EraseBlendClearsWhereTheBrushIsOpaque) {
    rt->clear(Color4F(0, 0, 1, 1));
    RefPtr<Sprite> eraser = square(8);
    eraser->setBlendFunc(BlendFunc::erase());
    eraser->setPosition(20, 20);
    // Erasing keeps one minus the brush's alpha: 255 x (1 - 128/255) = 127. The blue still reads
    // 255 below, because readImage() gives colours that are not multiplied by alpha.
    RefPtr<Sprite> halfEraser = square(8, Color3B::white(), 128);
    halfEraser->setBlendFunc(BlendFunc::erase());
    halfEraser->setPosition(44, 44);
    rt->begin();
    rt->drawNode(eraser.get());
    rt->drawNode(halfEraser.get());
    rt->end();
    Image img = rt->readImage();
    EXPECT_TRUE(worldPixel(img, 20, 20, kTransparent));
    EXPECT_TRUE(worldPixel(img, 44, 44, Color4B(0, 0, 255, 127)));
    EXPECT_TRUE(worldPixel(img, 5, 60, kBlue));
}

TEST_F(RenderTextureTest, ClearWorksInsideAndOutsideBeginEnd) {
    rt->clear(Color4F(0, 1, 0, 1));
    EXPECT_TRUE(worldPixel(rt->readImage(), 30, 30, Color4B(0, 255, 0, 255)));

    // Each clear uses another colour than the one before, so a clear that did nothing would show
    // up. The alpha of 0.5 is 127.5 in bytes and reads back as 128.
    rt->beginWithClear(Color4F(1, 0, 0, 0.5f));
    rt->end();
    EXPECT_TRUE(worldPixel(rt->readImage(), 30, 30, Color4B(255, 0, 0, 128)));

    rt->begin();
    rt->clear(Color4F(0, 0, 0, 0));
    rt->end();
    EXPECT_TRUE(worldPixel(rt->readImage(), 30, 30, kTransparent));
}

TEST_F(RenderTextureTest, DrawsARotatedScaledLayerWithItsParentsTransform) {
    // A full-size layer placed by its corner, turning and scaling about its centre.
    RefPtr<Node> parent(Node::create());
    parent->setPosition(4, 0);
    RefPtr<Node> layer(Node::create());
    layer->setContentSize(Size(kSize, kSize));
    layer->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The position now means the lower-left corner, while the anchor in the middle remains the
    // point that scaling and turning go about.
    layer->setIgnoreAnchorPointForPosition(true);
    layer->setScale(0.5f);
    layer->setRotation(90.f);
    parent->addChild(layer.get());
    RefPtr<Sprite> mark = square(8, Color3B(255, 0, 0));
    mark->setPosition(48, 48);  // upper right of the layer
    layer->addChild(mark.get());

    // Only the layer is handed over, yet its parent's shift of 4 has to count.
    stamp(layer.get());
    Image img = rt->readImage();
    // (48, 48) is (16, 16) from the centre; halved and turned a quarter
    // clockwise it lands at (8, -8) from the centre, then 4 to the right.
    EXPECT_TRUE(worldPixel(img, 32 + 8 + 4, 32 - 8, kRed));
    // The mark covers 42..46 x 22..26, so (47, 27) is just outside. At its old size of 8 it would
    // reach 48 x 28 and cover this point.
    EXPECT_TRUE(worldPixel(img, 32 + 8 + 4 + 3, 32 - 8 + 3, kTransparent));  // a 4 x 4 mark now
    EXPECT_TRUE(worldPixel(img, 48, 48, kTransparent));
}

TEST_F(RenderTextureTest, DrawingMidFrameRestoresTheScreenAndShowsUpright) {
    Renderer& r = Renderer::instance();
    // The picture: red in its lower-left quarter only.
    RefPtr<Sprite> quarter = square(kSize / 2, Color3B(255, 0, 0));
    quarter->setAnchorPoint(Vec2(0, 0));

    // Screen in design units 128 x 128 (2 pixels each), drawing in between.
    r.beginFrame(kScreen, kScreen, 128, 128, Color4F(0, 0, 0, 1));
    // Switches to the 64 x 64 target and back in the middle of a frame. The screen's own target
    // and scale must be in force again afterwards, or the texture drawn next would land in the
    // wrong place.
    stamp(quarter.get());
    rt->setPosition(64, 64);
    rt->visit(r, Affine::identity());
    r.endFrame();
    Image screen = r.readPixels(kScreen, kScreen);
    // The texture covers design 32..96, pixels 64..192; its red quarter is 64..128.
    EXPECT_TRUE(worldPixel(screen, 70, 70, kRed));
    EXPECT_TRUE(worldPixel(screen, 120, 120, kRed));
    EXPECT_TRUE(worldPixel(screen, 140, 70, Color4B(0, 0, 0, 255)));
    // This is where the red would show if the texture came out upside down.
    EXPECT_TRUE(worldPixel(screen, 70, 140, Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(worldPixel(screen, 20, 20, Color4B(0, 0, 0, 255)));
}

// Sends saves to a scratch folder and collects what they trace and log, so that a test can check
// both the file and the messages.
class RenderTextureSaveTest : public RenderTextureTest {
protected:
    void SetUp() override {
        RenderTextureTest::SetUp();
        ASSERT_FALSE(m_dir.empty());
        m_oldWritable = writableDir();
        setWritableDir(m_dir);
        setTraceSink([this](const std::string& line) { m_trace.push_back(line); });
        setLogSink([this](const std::string& line) { m_log.push_back(line); });
    }
    // Both sinks hold a pointer to this fixture, so they must be gone before it is destroyed.
    void TearDown() override {
        setTraceSink(nullptr);
        setLogSink(nullptr);
        setWritableDir(m_oldWritable);
        GlTest::TearDown();
    }
    ScratchDir m_scratch;
    // Refers to the string inside m_scratch, so it has to be declared after it: members are
    // initialised in order of declaration.
    const std::string& m_dir = m_scratch.path();
    std::string m_oldWritable;
    std::vector<std::string> m_trace, m_log;
};

TEST_F(RenderTextureSaveTest, SaveWritesTheDrawnPictureAtOnce) {
    RefPtr<Sprite> brush = square(8, Color3B(255, 0, 0), 128);
    brush->setPosition(10, 50);
    rt->begin();
    rt->drawNode(brush.get());
    rt->end();
    ASSERT_TRUE(rt->saveToFile("Image_Save.png"));
    ASSERT_EQ(m_trace.size(), 1u);
    EXPECT_NE(m_trace[0].find("saved Image_Save.png 64x64"), std::string::npos) << m_trace[0];

    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(loadImagePremultiplied(m_dir + "Image_Save.png", w, h, px));
    ASSERT_EQ(w, kSize);
    // World y 50 is row 64 - 1 - 50 = 13 from the top, so the pixel starts at byte (13 x 64 + 10)
    // x 4 = 3368. It is the centre of the brush.
    const uint8_t* p = px.data() + (static_cast<size_t>(kSize - 1 - 50) * kSize + 10) * 4;
    EXPECT_NEAR(p[0], 128, 2);  // premultiplied red at half alpha
    EXPECT_NEAR(p[3], 128, 2);
    const uint8_t* corner = px.data();
    EXPECT_EQ(corner[3], 0);
}

TEST_F(RenderTextureSaveTest, SaveIntoAMissingFolderFailsWithoutTrace) {
    setWritableDir(m_dir + "gone/");
    // Removed after it was set as the writable folder, so it is missing whatever setWritableDir()
    // did with it.
    std::system(("rm -rf '" + m_dir + "gone'").c_str());
    EXPECT_FALSE(rt->saveToFile("Image_Save.png"));
    EXPECT_TRUE(m_trace.empty());
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("Image_Save.png"), std::string::npos);
    struct stat st;
    EXPECT_NE(::stat((m_dir + "gone").c_str(), &st), 0) << "the save made the folder or a file in it";
}

TEST_F(RenderTextureTest, InvalidSizeGivesAnInertNode) {
    // Swallows the message about the bad size, which this test does not check.
    setLogSink([](const std::string&) {});
    RefPtr<RenderTexture> bad(RenderTexture::create(0, 10));
    setLogSink(nullptr);
    ASSERT_TRUE(bad);
    // On a node without a texture these calls must do nothing and must not crash.
    bad->begin();
    bad->clear(Color4F(1, 1, 1, 1));
    bad->end();
    EXPECT_EQ(bad->getContentSize(), Size());
    EXPECT_TRUE(bad->readImage().rgba.empty());
}

}  // namespace
}  // namespace eng::test

namespace eng::test {

// Big pictures drawn one texel per pixel take the fast nearest path: the
// picture must come out unchanged, and a half-pixel offset must still blend.
TEST(RenderTextureExactCopy, PixelExactPictureIsCopiedUnchanged) {
    // This test has no fixture, so it asks for the GL context itself and drains the pool at its
    // end.
    ASSERT_TRUE(ensureGlContext());
    constexpr int side = 300;
    std::vector<uint8_t> px(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * side + x) * 4];
            // Neighbours differ by 7 across and 5 down, modulo 256, so a shift by one texel would
            // change the result.
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = static_cast<uint8_t>((x ^ y) & 0xff);
            // Opaque throughout, so the bytes are the same with or without premultiplying and can
            // be compared directly.
            p[3] = 255;
        }
    RefPtr<Sprite> picture(Sprite::createWithTexture(Texture::createFromPixels(side, side, px.data())));
    RefPtr<RenderTexture> target(RenderTexture::create(side, side));
    // Half of 300 is a whole number, so texels fall exactly on pixels.
    picture->setPosition(side / 2.f, side / 2.f);
    target->begin();
    target->drawNode(picture.get());
    target->end();
    Image exact = target->readImage();
    ASSERT_EQ(exact.rgba, px);

    // Half a pixel off: neighbouring texels mix, as linear filtering does.
    picture->setPosition(side / 2.f + 0.5f, side / 2.f);
    // Takes away the first copy, which would otherwise lie under the shifted one.
    target->clear(Color4F(0, 0, 0, 0));
    target->begin();
    target->drawNode(picture.get());
    target->end();
    Image shifted = target->readImage();
    const uint8_t* p = pixelAt(shifted, 100, 10);
    // Pixel 100 now lies between texels 99 and 100. Their reds wrap to 181 and 188, so about 184
    // is expected; an unblended copy would give one of the two.
    EXPECT_NEAR(p[0], (uint8_t(99 * 7) + uint8_t(100 * 7)) / 2, 3);
    AutoreleasePool::drain();
}

}  // namespace eng::test
