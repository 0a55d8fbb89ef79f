// What the engine knows of a picture: where it has pixels, which texels were
// drawn over since a version, and when the cache lets it go.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GlFixture.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/base/Log.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/scene/Transition.hpp"
#include "engine/time/Actions.hpp"
#include "engine/time/Animation.hpp"
#include "engine/base/Paths.hpp"
#include "engine/scene/RenderTexture.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/TextureCache.hpp"

namespace eng::test {
namespace {

using Part = TextureCoverage::Part;

// Puts the parts into one line of text, such as "0,10 30x10 opaque; ", so that a failed comparison
// prints the rectangles. The order of the parts counts.
std::string describe(const std::vector<Part>& parts) {
    std::string s;
    for (const Part& p : parts)
        s += std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(p.w) + "x" + std::to_string(p.h) +
             (p.opaque ? " opaque; " : " mixed; ");
    return s;
}

TEST(TextureCoverage, PartsSortTexelsIntoOpaqueAndSeeThroughRectangles) {
    // 40 x 30 texels in cells of 10: a transparent top row of cells, then an
    // opaque block with a half-transparent cell on its right, one texel of
    // faint ink in the bottom-left cell, and a clipped last column (5 wide).
    const int w = 45, h = 30;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    // All four channels get the same value, which makes a valid premultiplied white of alpha a.
    auto set = [&](int x, int y, uint8_t a) {
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = p[1] = p[2] = p[3] = a;
    };
    for (int y = 10; y < 20; ++y)
        for (int x = 0; x < 45; ++x) set(x, y, x >= 30 && x < 40 ? 128 : 255);
    set(2, 25, 1);
    const TextureCoverage c = measureCoverage(w, h, px.data(), 10);
    EXPECT_TRUE(c.known);
    EXPECT_FALSE(c.opaque);
    // Of the five cells in the middle row, the three opaque ones at x 0 to 29 join into one part
    // 30 wide. The half-transparent cell stays apart, and the last is clipped to 5. The single
    // faint texel makes its whole 10 x 10 cell a mixed part, and cells with nothing in them are
    // left out.
    const std::vector<Part> expected = {
        {0, 10, 30, 10, true}, {30, 10, 10, 10, false}, {40, 10, 5, 10, true}, {0, 20, 10, 10, false}};
    EXPECT_EQ(describe(c.parts), describe(expected));

    // Four opaque cells of 4 x 4 join both across and down into one part.
    std::vector<uint8_t> solid(8 * 8 * 4, 255);
    const TextureCoverage all = measureCoverage(8, 8, solid.data(), 4);
    EXPECT_TRUE(all.opaque);
    EXPECT_EQ(describe(all.parts), describe({{0, 0, 8, 8, true}}));
}

class PictureUseTest : public GlTest {};

TEST_F(PictureUseTest, DrawingIntoARenderTextureRecordsTheTexelsItChanged) {
    RefPtr<RenderTexture> rt(RenderTexture::create(64, 32));
    Texture* t = rt->getTexture();
    const uint32_t fresh = t->version();
    // A new render texture is transparent all over.
    EXPECT_TRUE(t->coverage().known);
    // Known with no parts means there is nothing to see, which is not the same as not known.
    EXPECT_TRUE(t->coverage().parts.empty());

    std::vector<uint8_t> px(4 * 4 * 4, 255);
    RefPtr<Sprite> dot(Sprite::createWithTexture(Texture::createFromPixels(4, 4, px.data())));
    rt->begin();
    dot->setPosition(10.f, 8.f);
    rt->drawNode(dot.get());
    rt->end();
    const uint32_t afterOne = t->version();
    EXPECT_GT(afterOne, fresh);
    const Rect one = t->changedSince(fresh);
    // The dot covers 8..12 x 6..10, one texel more on each side.
    EXPECT_EQ(one.getMinX(), 7.f);
    EXPECT_EQ(one.getMinY(), 5.f);
    EXPECT_EQ(one.getMaxX(), 13.f);
    EXPECT_EQ(one.getMaxY(), 11.f);

    rt->begin();
    dot->setPosition(50.f, 20.f);
    rt->drawNode(dot.get());
    rt->end();
    // The changes are kept as one box around everything since the given version. The second dot
    // covers 48..52 x 18..22, with its extra texel 47..53 x 17..23, so the box grows to 7..53 x
    // 5..23, which is the 46 x 18 expected below.
    const Rect both = t->changedSince(fresh);
    EXPECT_EQ(both.getMinX(), 7.f);
    EXPECT_EQ(both.getMaxX(), 53.f);
    // Its pixels are somewhere around both dots, nowhere else.
    EXPECT_EQ(describe(t->coverage().parts), describe({{7, 5, 46, 18, false}}));
    // Counted from after the first dot, only the second is left: 48 less the extra texel.
    EXPECT_EQ(t->changedSince(afterOne).getMinX(), 47.f);
    EXPECT_EQ(t->changedSince(t->version()).size.width, 0.f);

    // Reading it back changes nothing; clearing changes everything.
    const uint32_t now = t->version();
    rt->readImage();
    EXPECT_EQ(t->version(), now);
    rt->clear(Color4F(0, 0, 0, 0));
    EXPECT_EQ(t->changedSince(now).size.width, 64.f);
    EXPECT_EQ(t->changedSince(now).size.height, 32.f);
    EXPECT_TRUE(t->coverage().known && t->coverage().parts.empty());
    // A visible colour makes the whole texture one part. It is listed as mixed even though this
    // white is opaque.
    rt->clear(Color4F(1, 1, 1, 1));
    EXPECT_EQ(describe(t->coverage().parts), describe({{0, 0, 64, 32, false}}));
    AutoreleasePool::drain();
}

// Puts two small pictures into a scratch folder that serves as the data folder, and starts with an
// empty cache. The tests tell by serial number what the cache did: the same serial means the
// picture stayed, a new one that it was let go and loaded again.
class PictureCacheTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_FALSE(m_scratch.path().empty());
        m_oldDataDir = dataDir();
        setDataDir(m_scratch.path());
        Image img;
        img.width = img.height = 2;
        img.rgba.assign(16, 200);
        for (const char* name : {"a.png", "b.png"}) ASSERT_TRUE(savePng(m_scratch.path() + name, img));
        // Emptied last, so that no picture of the same name from an earlier test is found in place
        // of these files.
        TextureCache::instance().clear();
    }
    // The director lets go of its scenes before the cache is emptied. The log sink goes too, since
    // it refers to a vector local to the test that set it, and later tests must not write there.
    void TearDown() override {
        Director::getInstance()->reset();
        TextureCache::instance().clear();
        setLogSink(nullptr);
        setDataDir(m_oldDataDir);
        GlTest::TearDown();
    }
    // Asking loads the picture if the cache has let it go, so a call can itself change what is
    // cached. The file must exist, because get() gives nullptr for a missing one.
    uint64_t serialOf(const char* file) { return TextureCache::instance().get(file)->serial(); }
    // The scene keeps the sprite and the sprite keeps the picture, so the picture is in use for as
    // long as the scene lives.
    static Scene* sceneShowing(const char* file) {
        Scene* s = Scene::create();
        s->addChild(Sprite::create(file));
        return s;
    }

    ScratchDir m_scratch;
    std::string m_oldDataDir;
};

TEST_F(PictureCacheTest, APictureNobodyHoldsIsLetGoAndLoadedAgainWhenAskedFor) {
    RefPtr<Sprite> holder(Sprite::create("a.png"));
    const uint64_t a = serialOf("a.png"), b = serialOf("b.png");
    std::vector<std::string> log;
    setLogSink([&log](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(TextureCache::instance().get("missing.png"), nullptr);
    // The pool lets go of what the loads handed it, as at the end of a frame.
    AutoreleasePool::drain();
    // Has to come after the drain, as b.png is meant to have no holder left by now, while a.png
    // still has its sprite.
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(serialOf("a.png"), a);
    EXPECT_NE(serialOf("b.png"), b);
    // A file that failed is still reported only once.
    EXPECT_EQ(TextureCache::instance().get("missing.png"), nullptr);
    // One line for two requests: removing unused pictures does not make the cache forget which
    // file failed.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(PictureCacheTest, PicturesOfAReplacedSceneGoWithIt) {
    Director* d = Director::getInstance();
    d->reset();
    d->runWithScene(sceneShowing("a.png"));
    d->step(0.f);
    const uint64_t a = serialOf("a.png");
    d->step(1.f / 60);
    EXPECT_EQ(serialOf("a.png"), a) << "the running scene keeps its picture";
    d->replaceScene(sceneShowing("b.png"));
    d->step(1.f / 60);
    // Noted before a.png is asked for again, to show that loading one picture anew leaves the
    // shown one alone. The test never calls removeUnusedTextures(); replacing the scene and taking
    // a step is enough.
    const uint64_t b = serialOf("b.png");
    EXPECT_NE(serialOf("a.png"), a);
    EXPECT_EQ(serialOf("b.png"), b);
}

TEST_F(PictureCacheTest, APictureASpriteStopsShowingGoesAtOnceUnlessItIsHeld) {
    RefPtr<Sprite> one(Sprite::create("a.png")), other(Sprite::create("a.png"));
    // Leaves the two sprites as the only holders, so that the second setTexture() below takes away
    // the last one.
    AutoreleasePool::drain();
    const uint64_t a = serialOf("a.png");
    one->setTexture("b.png");
    EXPECT_EQ(serialOf("a.png"), a) << "the other sprite still shows it";
    other->setTexture("b.png");
    EXPECT_NE(serialOf("a.png"), a);

    // An animation keeps its frames between their turns.
    Director* d = Director::getInstance();
    d->reset();
    Scene* scene = Scene::create();
    Sprite* blinking = Sprite::create("a.png");
    scene->addChild(blinking);
    blinking->runAction(Animate::create(Animation::create({"a.png", "b.png"}, 0.1f, kRepeatForever)));
    d->runWithScene(scene);
    d->step(0.f);
    AutoreleasePool::drain();
    const uint64_t first = serialOf("a.png"), second = serialOf("b.png");
    // Thirty steps make half a second, or five turns of 0.1 s, so each picture leaves the sprite
    // and comes back. If the animation did not hold them, each change of frame would drop one and
    // its serial would differ.
    for (int i = 0; i < 30; ++i) d->step(1.f / 60);
    EXPECT_EQ(serialOf("a.png"), first);
    EXPECT_EQ(serialOf("b.png"), second);
}

TEST_F(PictureCacheTest, AFadeLetsTheOutgoingSceneAndItsPicturesGoAtItsMiddle) {
    Director* d = Director::getInstance();
    d->reset();
    d->runWithScene(sceneShowing("a.png"));
    d->step(0.f);
    const uint64_t a = serialOf("a.png");
    Scene* in = sceneShowing("b.png");
    d->replaceScene(TransitionFade::create(1.f, in));
    // The fade lasts 1 s with its middle at step 30. These 24 steps reach 0.4 s, and the 10
    // further down reach about 0.57 s, past the middle but well before the end at step 60.
    for (int i = 0; i < 24; ++i) d->step(1.f / 60);
    EXPECT_EQ(serialOf("a.png"), a) << "shown until the middle";
    for (int i = 0; i < 10; ++i) d->step(1.f / 60);
    EXPECT_NE(d->getRunningScene(), in) << "the fade goes on";
    EXPECT_NE(serialOf("a.png"), a);
}

TEST_F(PictureCacheTest, APictureIsReadWhenFirstDrawnNotWhenItsSceneIsMade) {
    // Made while another scene still shows: its size now, its pixels later.
    RefPtr<Sprite> next(Sprite::create("a.png"));
    EXPECT_EQ(next->getContentSize(), Size(2, 2));
    Image green;
    green.width = green.height = 2;
    green.rgba = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    // Overwrites the file after the sprite was made. Green on the screen then proves that the
    // pixels were read at the first draw; had they been read earlier, the grey of 200 would show.
    // The size stays 2 x 2, as the sprite has already taken it.
    ASSERT_TRUE(savePng(m_scratch.path() + "a.png", green));
    next->setPosition(1, 1);
    Renderer& r = Renderer::instance();
    r.beginFrame(kScreen, kScreen, kScreen, kScreen, Color4F(0, 0, 0, 1));
    next->visit(r, Affine::identity());
    r.endFrame();
    EXPECT_TRUE(pixelNear(r.readPixels(kScreen, kScreen), 0, kScreen - 1, Color4B(0, 255, 0, 255), 0));

    // Pixels that turn out broken are reported when first drawn, once, and draw nothing.
    std::string whole;
    {
        std::ifstream in(m_scratch.path() + "b.png", std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The PNG signature and header chunk take 33 bytes, so 45 keep the size readable but cut off
    // the pixel data. That is why making the sprite works and only drawing it fails.
    std::ofstream(m_scratch.path() + "cut.png", std::ios::binary) << whole.substr(0, 45);
    std::vector<std::string> log;
    setLogSink([&log](const std::string& line) { log.push_back(line); });
    RefPtr<Sprite> cut(Sprite::create("cut.png"));
    EXPECT_EQ(cut->getContentSize(), Size(2, 2));
    EXPECT_TRUE(log.empty());
    cut->setPosition(1, 1);
    // The second frame shows that the failure is remembered and not logged again.
    for (int frame = 0; frame < 2; ++frame) {
        r.beginFrame(kScreen, kScreen, kScreen, kScreen, Color4F(0, 0, 0, 1));
        cut->visit(r, Affine::identity());
        EXPECT_TRUE(r.endRecording().items.empty());
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("cut.png"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace eng::test
