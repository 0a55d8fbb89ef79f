/*
 * Writes small particle files into a scratch directory, loads emitters from them and checks what
 * was read, how the particles move and what is logged. The tests start from one set of keys and
 * change a few; the emitter is then stepped by hand or by the Director, and its particles are
 * counted or drawn into a small picture. The data directory, the texture cache and the log sink
 * are shared by the process, so the fixture sets them before a test and puts them back after. The
 * last test needs no fixture and parses the game's own effect files as text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GlFixture.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/Paths.hpp"
#include "engine/base/Random.hpp"
#include "engine/scene/ParticleSystem.hpp"
#include "engine/scene/RenderTexture.hpp"
#include "engine/render/TextureCache.hpp"

namespace eng::test {
namespace {

using Keys = std::map<std::string, std::string>;  // key -> XML value element

// A small emitter: 10 red particles a second, each living 1 s, sent straight up.
Keys baseKeys() {
    // No key gives a rate: at most 10 particles living 1 s come to one every 0.1 s, which the
    // counts in the tests below rest on. Values are whole XML elements, so a test can change the
    // type as well as the number.
    return {
        {"maxParticles", "<real>10</real>"},
        {"duration", "<real>-1</real>"},
        {"emitterType", "<real>0</real>"},
        {"angle", "<real>90</real>"},
        {"speed", "<real>100</real>"},
        {"particleLifespan", "<real>1</real>"},
        {"startParticleSize", "<real>4</real>"},
        {"finishParticleSize", "<real>-1</real>"},
        {"startColorRed", "<real>1</real>"},
        {"startColorGreen", "<real>0</real>"},
        {"startColorBlue", "<real>0</real>"},
        {"startColorAlpha", "<real>1</real>"},
        {"finishColorRed", "<real>1</real>"},
        {"finishColorAlpha", "<real>1</real>"},
        {"blendFuncSource", "<integer>770</integer>"},
        {"blendFuncDestination", "<integer>771</integer>"},
        {"textureFileName", "<string>dot.png</string>"},
    };
}

// Gives a test its own data directory holding one picture, dot.png, and collects what is logged.
class ParticleSystemTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_FALSE(m_scratch.path().empty());
        m_oldDataDir = dataDir();
        setDataDir(m_scratch.path());
        Image dot;
        dot.width = dot.height = 4;
        // White and opaque, so the colour and alpha drawn come from the particle alone,
        // premultiplied or not.
        dot.rgba.assign(4 * 4 * 4, 255);
        ASSERT_TRUE(savePng(m_scratch.path() + "dot.png", dot));
        // Cleared after the directory has changed, lest a picture cached under the same name from
        // another directory be used.
        TextureCache::instance().clear();
        setLogSink([this](const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override {
        // The sink points into this fixture and must be gone before the fixture is.
        setLogSink(nullptr);
        setDataDir(m_oldDataDir);
        TextureCache::instance().clear();
        GlTest::TearDown();
    }

    // Writes a complete property list; extra goes in as raw XML after the keys, for values the map
    // cannot hold well. Values are not escaped, so the caller writes &amp; itself. The stream
    // closes on return, so the file is whole before it is read.
    void writePlist(const std::string& name, const Keys& keys, const std::string& extra = "") {
        std::ofstream out(m_scratch.path() + name);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n<dict>\n";
        for (const auto& [key, value] : keys) out << "  <key>" << key << "</key>\n  " << value << "\n";
        out << extra << "</dict>\n</plist>\n";
    }

    // The emitter drawn alone into a fresh 64 x 64 picture.
    Image picture(ParticleSystem* ps) {
        RefPtr<RenderTexture> rt(RenderTexture::create(64, 64));
        rt->begin();
        rt->drawNode(ps);
        rt->end();
        return rt->readImage();
    }

    // Steps the emitter directly, without a scene. The count is rounded because 0.45f * 60 may
    // come out just under 27, and cutting it off would lose a frame.
    static void run(ParticleSystem* ps, float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) ps->update(1.f / 60.f);
    }

    // Takes y upwards as the scene does, while the image's rows run downwards: in a picture 64
    // high, y = 10 is row 53.
    static int alphaAt(const Image& img, int x, int y) { return pixelAt(img, x, img.height - 1 - y)[3]; }

    ScratchDir m_scratch;
    std::string m_oldDataDir;
    // What was logged since the test began or last cleared it; the tests count the lines.
    std::vector<std::string> m_log;
};

TEST_F(ParticleSystemTest, ReadsTheDesignerKeysAndIgnoresTheRest) {
    Keys keys = baseKeys();
    // An integer where the base keys have a real: both forms must be read.
    keys["emitterType"] = "<integer>1</integer>";
    keys["duration"] = "<real>0.5</real>";
    keys["angleVariance"] = "<real>10</real>";
    keys["gravityy"] = "<real>-100.5</real>";
    keys["maxRadius"] = "<real>120</real>";
    keys["minRadius"] = "<real>5</real>";
    keys["rotatePerSecond"] = "<real>-30</real>";
    keys["finishColorVarianceBlue"] = "<real>0.25</real>";
    // From here come keys that no setting is read from, of several types; the escaped & must not
    // upset the parser.
    keys["configName"] = "<string>roses &amp; hearts</string>";
    keys["textureImageData"] = "<string>H4sIAAAAAAAAA+3BMQEAAADCoPVPbQ0PoAAAAAAAAAAAAAAAAAAAAIA3</string>";
    keys["yCoordFlipped"] = "<true/>";
    // A nested value must be skipped as a whole, or the keys and values after it would no longer
    // pair up.
    writePlist("radius.plist", keys, "  <key>frames</key>\n  <array><real>1</real><dict/></array>\n");

    RefPtr<ParticleSystem> ps(ParticleSystem::create("radius.plist"));
    ASSERT_TRUE(ps);
    // Unknown keys are passed over without a word in the log.
    EXPECT_TRUE(m_log.empty()) << m_log.front();
    const ParticleSystem::Config& c = ps->getConfig();
    EXPECT_EQ(c.maxParticles, 10);
    EXPECT_FLOAT_EQ(c.duration, 0.5f);
    EXPECT_EQ(c.mode, ParticleSystem::Mode::Radius);
    EXPECT_FLOAT_EQ(c.angle, 90.f);
    EXPECT_FLOAT_EQ(c.angleVar, 10.f);
    EXPECT_FLOAT_EQ(c.gravity.y, -100.5f);
    // In radius mode a particle starts at maxRadius and ends at minRadius.
    EXPECT_FLOAT_EQ(c.startRadius, 120.f);
    EXPECT_FLOAT_EQ(c.endRadius, 5.f);
    EXPECT_FLOAT_EQ(c.rotatePerSecond, -30.f);
    EXPECT_FLOAT_EQ(c.endSize, -1.f);
    EXPECT_FLOAT_EQ(c.startColor[0], 1.f);
    EXPECT_FLOAT_EQ(c.endColorVar[2], 0.25f);
    EXPECT_EQ(c.textureFile, "dot.png");
    ASSERT_NE(ps->getTexture(), nullptr);
    // The emitter has an end, 0.5 s, so it is set to remove itself; an endless one is not.
    EXPECT_TRUE(ps->isAutoRemoveOnFinish());
}

// A premultiplied picture already has its alpha in its colour, so a source factor of alpha would
// apply it twice: half-transparent white is stored as 0.5 and would be added as 0.25. That factor
// becomes one; the destination and a source of one stay as they are.
TEST_F(ParticleSystemTest, BlendFactorsAreMappedForPremultipliedPictures) {
    struct Case {
        uint32_t src, dst;
        BlendFunc want;
    };
    const Case cases[] = {
        {kGlSrcAlpha, kGlOneMinusSrcAlpha, BlendFunc{kGlOne, kGlOneMinusSrcAlpha}},
        {kGlSrcAlpha, kGlOne, BlendFunc{kGlOne, kGlOne}},
        {kGlOne, kGlOneMinusSrcAlpha, BlendFunc{kGlOne, kGlOneMinusSrcAlpha}},
        {kGlOne, kGlOne, BlendFunc{kGlOne, kGlOne}},
    };
    for (const Case& c : cases) {
        Keys keys = baseKeys();
        keys["blendFuncSource"] = "<integer>" + std::to_string(c.src) + "</integer>";
        keys["blendFuncDestination"] = "<integer>" + std::to_string(c.dst) + "</integer>";
        writePlist("blend.plist", keys);
        RefPtr<ParticleSystem> ps(ParticleSystem::create("blend.plist"));
        EXPECT_EQ(ps->getBlendFunc(), c.want) << c.src << "/" << c.dst;
    }
}

TEST_F(ParticleSystemTest, GravityModeParticlesFlyAlongTheirAngle) {
    writePlist("up.plist", baseKeys());
    RefPtr<ParticleSystem> ps(ParticleSystem::create("up.plist"));
    ps->setPosition(32, 10);
    run(ps.get(), 0.45f);
    // After 27 frames, 0.45 s, particles have come at 0.1, 0.2, 0.3 and 0.4 s.
    EXPECT_EQ(ps->getParticleCount(), 4u);
    Image img = picture(ps.get());
    // Emitted every 0.1 s at 100 units/s: the oldest is 35 above the emitter.
    EXPECT_GT(alphaAt(img, 32, 10 + 25), 200);
    EXPECT_GT(alphaAt(img, 32, 10 + 35), 200);
    // The highest dot is 4 wide around 35, so 45 is clear of it. Likewise nothing may show below
    // the emitter or 8 to its side, as the angle has no variance.
    EXPECT_EQ(alphaAt(img, 32, 10 + 45), 0);
    EXPECT_EQ(alphaAt(img, 32, 4), 0);
    EXPECT_EQ(alphaAt(img, 40, 10 + 25), 0);
}

TEST_F(ParticleSystemTest, RadiusModeParticlesCircleTheEmitter) {
    Keys keys = baseKeys();
    keys["emitterType"] = "<real>1</real>";
    keys["maxRadius"] = "<real>20</real>";
    // Equal radii keep the particle on a circle, so turning is its only movement.
    keys["minRadius"] = "<real>20</real>";
    keys["angle"] = "<real>0</real>";
    keys["rotatePerSecond"] = "<real>90</real>";
    writePlist("ring.plist", keys);
    RefPtr<ParticleSystem> ps(ParticleSystem::create("ring.plist"));
    ps->setPosition(32, 32);
    run(ps.get(), 0.15f);
    // The first particle comes at 0.1 s and the second would at 0.2 s.
    ASSERT_EQ(ps->getParticleCount(), 1u);
    // Born at angle 0 (which sits at -x), turned about 4.5 degrees since.
    Image img = picture(ps.get());
    // 4.5 degrees on a radius of 20 is about 1.6 down and almost nothing sideways, which the dot,
    // 4 wide, covers.
    EXPECT_GT(alphaAt(img, 32 - 20, 32 - 2), 200);
    EXPECT_EQ(alphaAt(img, 32, 32), 0);
    EXPECT_EQ(alphaAt(img, 32 + 20, 32), 0);
}

TEST_F(ParticleSystemTest, FiniteBurstRemovesItselfAfterItsLastParticle) {
    Keys keys = baseKeys();
    keys["duration"] = "<real>0.3</real>";
    writePlist("burst.plist", keys);
    seedRandom(7);
    // Looks at the next number and then seeds again, so the same number must come at the end
    // unless something drew from the source in between.
    const uint32_t expectedNext = random32();
    seedRandom(7);

    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->step(0.f);
    // Our own reference keeps the emitter for the checks after it has left the scene.
    RefPtr<ParticleSystem> ps(ParticleSystem::create("burst.plist"));
    scene->addChild(ps.get());
    size_t most = 0;
    for (int frame = 0; frame < 60; ++frame) {  // duration plus most of one life
        director->step(1.f / 60.f);
        most = std::max(most, ps->getParticleCount());
    }
    EXPECT_GE(most, 2u);
    EXPECT_FALSE(ps->isActive());
    // One second in, emission ended at 0.3 s but the particles born since 0.1 s are still alive,
    // so the emitter has to stay.
    EXPECT_EQ(ps->getParent(), scene) << "gone while particles were alive";
    // Two seconds in all, past the 1.3 s at which the last particle can end.
    for (int frame = 0; frame < 60; ++frame) director->step(1.f / 60.f);
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(random32(), expectedNext) << "particles used the game's random source";
    director->reset();
}

TEST_F(ParticleSystemTest, EndlessEmitterKeepsItsCountBounded) {
    writePlist("endless.plist", baseKeys());
    RefPtr<ParticleSystem> ps(ParticleSystem::create("endless.plist"));
    EXPECT_FALSE(ps->isAutoRemoveOnFinish());
    run(ps.get(), 5.f);
    // One frame as long as a whole life makes ten particles due at once.
    ps->update(1.f);  // a long frame does not overfill
    EXPECT_TRUE(ps->isActive());
    EXPECT_LE(ps->getParticleCount(), 10u);
    // The lower bound matters too: the long frame may not leave the emitter nearly empty.
    EXPECT_GE(ps->getParticleCount(), 8u);
}

TEST_F(ParticleSystemTest, BadFilesGiveOneLineAndAnEmptyEmitter) {
    // Cut off in the middle, with no value for the key and no closing tags.
    std::ofstream(m_scratch.path() + "broken.plist") << "<plist><dict><key>maxParticles</key>";
    Keys noPicture = baseKeys();
    noPicture["textureFileName"] = "<string>petal.png</string>";
    writePlist("nopicture.plist", noPicture);
    // Deep enough to overflow the stack of a walk without a limit.
    std::string deep;
    // As many closing tags follow as opening ones, so the file is well formed and its depth alone
    // is the reason to refuse it.
    for (int i = 0; i < 40000; ++i) deep += "<array>";
    for (int i = 0; i < 40000; ++i) deep += "</array>";
    writePlist("deep.plist", baseKeys(), "<key>frames</key>" + deep);
    // Not a number, too large for a double, too large for a float, one past the largest 32-bit
    // unsigned value, and below zero.
    const std::pair<const char*, const char*> badNumbers[] = {
        {"maxParticles", "<real>nan</real>"},
        {"speed", "<real>1e999</real>"},
        {"startColorRed", "<real>-1e300</real>"},
        {"blendFuncSource", "<integer>4294967296</integer>"},
        {"blendFuncDestination", "<integer>-1</integer>"},
    };
    std::vector<std::string> badNumberFiles;
    for (const auto& [key, value] : badNumbers) {
        Keys keys = baseKeys();
        keys[key] = value;
        badNumberFiles.push_back(std::string(key) + ".plist");
        writePlist(badNumberFiles.back(), keys);
    }
    struct Case {
        std::string plist;
        // What the log line must mention: the file at fault, which for a missing picture is the
        // picture and not the plist.
        std::string named;
    };
    std::vector<Case> cases = {{"absent.plist", "absent.plist"},
                               {"broken.plist", "broken.plist"},
                               {"nopicture.plist", "petal.png"},
                               {"deep.plist", "deep.plist"}};
    for (const std::string& f : badNumberFiles) cases.push_back({f, f});
    for (const Case& c : cases) {
        m_log.clear();
        RefPtr<ParticleSystem> ps(ParticleSystem::create(c.plist));
        // A bad file still gives an object, though an inactive one, so callers get no null from
        // it.
        ASSERT_TRUE(ps) << c.plist;
        EXPECT_FALSE(ps->isActive()) << c.plist;
        run(ps.get(), 1.f);
        EXPECT_EQ(ps->getParticleCount(), 0u) << c.plist;
        // Counted after a second of updates, so neither loading nor running may repeat the
        // message.
        ASSERT_EQ(m_log.size(), 1u) << c.plist;
        EXPECT_NE(m_log[0].find(c.named), std::string::npos) << m_log[0];
    }
}

TEST_F(ParticleSystemTest, ExtremeCountsAndTypesAreBoundedAndDefined) {
    // Two billion particles, each gone within a microsecond.
    Keys keys = baseKeys();
    keys["maxParticles"] = "<real>2e9</real>";
    // Even with 2000 particles this life means two billion a second, over thirty million a frame,
    // so the work of one update needs a bound as well.
    keys["particleLifespan"] = "<real>0.000001</real>";
    // Far beyond any integer, and converting such a number is undefined in C++; gravity mode is
    // expected instead.
    keys["emitterType"] = "<real>1e30</real>";
    writePlist("flood.plist", keys);
    RefPtr<ParticleSystem> ps(ParticleSystem::create("flood.plist"));
    // One line tells of the cut count; the odd emitter type adds none.
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("flood.plist"), std::string::npos) << m_log[0];
    EXPECT_NE(m_log[0].find("cut down to 2000"), std::string::npos) << m_log[0];
    EXPECT_EQ(ps->getConfig().maxParticles, ParticleSystem::kMostParticles);
    EXPECT_EQ(ps->getConfig().mode, ParticleSystem::Mode::Gravity);
    EXPECT_TRUE(ps->isActive());
    run(ps.get(), 1.f);
    EXPECT_LE(ps->getParticleCount(), static_cast<size_t>(ParticleSystem::kMostParticles));

}

// Reads the text without creating an emitter, so neither a window nor the pictures are needed.
TEST(ParticleFiles, TheGameEffectsReadAsTheyAre) {
    const std::pair<const char*, int> effects[] = {{"ToolCompleteParticle.plist", 120},
                                                   {"rose1.plist", 42},
                                                   {"rose2.plist", 45},
                                                   {"rose3.plist", 36},
                                                   {"rose4.plist", 40}};
    for (const auto& [name, most] : effects) {
        std::ifstream in(std::string(TOYPHONE_DATA_DIR) + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        ParticleSystem::Config c;
        std::string error, warning;
        ASSERT_TRUE(ParticleSystem::readConfig(text.str(), c, error, warning)) << name << ": " << error;
        // A file can be readable and still bring a warning, so both are checked.
        EXPECT_EQ(warning, "") << name;
        EXPECT_EQ(c.maxParticles, most) << name;
        // The factors as the file has them, before the mapping for premultiplied pictures: source
        // alpha is still there.
        EXPECT_EQ(c.fileBlend, (BlendFunc{kGlSrcAlpha, kGlOneMinusSrcAlpha})) << name;
        EXPECT_FALSE(c.textureFile.empty()) << name;
    }
}

}  // namespace
}  // namespace eng::test
