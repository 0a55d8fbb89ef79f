/*
 * Gives each test a running engine in a known state and lets it play the part of finger, key and
 * clock. The engine starts once per process, while SetUp puts the shared state back before each
 * test: director, globals, random seed, clock, host and frame size. Log and trace lines flow
 * through sinks into the fixture's vectors, which the counting methods search. Time moves only
 * when a test runs frames, so input calls are interleaved with frame() or step().
 */
#include "support/ScreenHarness.hpp"

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "activities/Screens.hpp"
#include "app/GameApp.hpp"
#include "app/Globals.hpp"
#include "app/PlayTime.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/base/Log.hpp"
#include "engine/scene/EventDispatcher.hpp"
#include "engine/platform/GateAnswer.hpp"
#include "engine/platform/GLView.hpp"
#include "engine/platform/Input.hpp"
#include "engine/base/Paths.hpp"
#include "engine/base/Random.hpp"
#include "engine/platform/RunOptions.hpp"
#include "engine/platform/Runner.hpp"
#include "engine/render/Texture.hpp"
#include "platform/HeadlessHost.hpp"
#include "platform/Host.hpp"
#include "support/ScratchDir.hpp"

using namespace eng;

namespace {

// Made once by startEngineOnce() and used again by every launch(), so SetUp must have run first.
GameApp* g_app = nullptr;

void startEngineOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    RunOptions options;
    options.headless = true;
    applyRunOptions(options);
    setDataDir(TOYPHONE_DATA_DIR);
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    Audio::instance().init();
    GLView* view = GLView::createWithName("toyphone-tests");
    Director::getInstance()->setTarget(view);
    registerAllScreens();
    g_app = new GameApp();
    // Each test process writes its snapshots into a folder of its own,
    // removed when the process ends.
    static ScratchDir dir;
    // If no folder could be made, the writable folder stays as it was, and scratchDir records that
    // one for SetUp to restore.
    if (!dir.path().empty()) setWritableDir(dir.path());
    ScreenTest::scratchDir = writableDir();
}

std::string stripTraceHead(const std::string& line) {
    // "trace 1.234 effect-play ..." -> "effect-play ..."
    size_t first = line.find(' ');
    // A missing first space is passed on as npos, so a line with fewer than two spaces comes back
    // whole.
    size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    return second == std::string::npos ? line : line.substr(second + 1);
}

}  // namespace

std::string ScreenTest::scratchDir;

void ScreenTest::SetUp() {
    startEngineOnce();
    Director::getInstance()->reset();
    resetGlobals();
    PlayTime::stop();
    setGateAnswer(false);
    seedRandom(12345);
    setFakeClock(9, 5);
    auto recording = std::make_unique<HeadlessHost>();
    // The raw pointer is taken before the move, which leaves the unique_ptr empty; the fixture
    // only borrows the host.
    host = recording.get();
    setHost(std::move(recording));
    // Both sinks capture this fixture, so TearDown has to remove them before it is destroyed.
    setLogSink([this](const std::string& line) { logLines.push_back(line); });
    setTraceSink([this](const std::string& line) { traceLines.push_back(line); });
    Audio::instance().setEffectsVolume(1.f);
    setWritableDir(scratchDir);
    setFrame(768, 1024);
}

void ScreenTest::TearDown() {
    // The scene goes first, while the host and the sinks are still installed to receive whatever
    // its teardown reports.
    Director::getInstance()->reset();
    Audio::instance().stopAllEffects();
    Audio::instance().stopBackgroundMusic();
    setLogSink(nullptr);
    setTraceSink(nullptr);
    setHost(nullptr);
}

// Sets the globals and design size from classifyFrame() itself, without going through g_app.
// ExactFit scales each axis separately, so the design area fills the whole frame.
void ScreenTest::setFrame(int frameWidth, int frameHeight) {
    GLView* view = GLView::current();
    view->clearDesignResolution();
    view->setFrameSize(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    const ScreenShape shape = classifyFrame(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    isIphone5 = shape.tall;
    iphonePos = isIphone5 ? 167 : 0;
    view->setDesignResolutionSize(shape.designWidth, shape.designHeight, ResolutionPolicy::ExactFit);
}

void ScreenTest::launch(int frameWidth, int frameHeight, bool firstStep) {
    GLView* view = GLView::current();
    view->clearDesignResolution();
    view->setFrameSize(static_cast<float>(frameWidth), static_cast<float>(frameHeight));
    // Clears what SetUp's setFrame() left, so the launch doesn't start from an earlier frame's
    // shape.
    isIphone5 = false;
    iphonePos = 0;
    g_app->applicationDidFinishLaunching();
    if (firstStep) frame();
}

void ScreenTest::show(Scene* scene) {
    Director::getInstance()->replaceScene(scene);
    frame();
}

void ScreenTest::frame() { Director::getInstance()->step(1.f / 60.f); }

void ScreenTest::step(double seconds) {
    // Rounds to the nearest whole frame: 0.5 s gives 30 frames, 0.01 s gives one, and 0.005 s
    // gives none.
    long frames = static_cast<long>(seconds * 60.0 + 0.5);
    for (long i = 0; i < frames; ++i) frame();
}

void ScreenTest::down(float x, float y, int finger) {
    // Fingers count from 1 but touch ids from 0, so finger 1 is touch 0.
    viewTouchDown(finger - 1, Director::getInstance()->convertToUI(Vec2(x, y)));
}
void ScreenTest::move(float x, float y, int finger) {
    viewTouchMove(finger - 1, Director::getInstance()->convertToUI(Vec2(x, y)));
}
void ScreenTest::up(float x, float y, int finger) {
    viewTouchUp(finger - 1, Director::getInstance()->convertToUI(Vec2(x, y)));
}
void ScreenTest::cancel(int finger) { viewTouchCancel(finger - 1); }

// The press gets one frame before the release. None follows the release, so a test waiting on a
// later step must run it.
void ScreenTest::tap(float x, float y) {
    down(x, y);
    frame();
    up(x, y);
}

void ScreenTest::back() {
    keyDown(kKeyBack);
    keyUp(kKeyBack);
}

std::string ScreenTest::runningScreen() const {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? scene->screenName() : std::string();
}

void ScreenTest::clearLines() {
    logLines.clear();
    traceLines.clear();
}

bool ScreenTest::logged(const std::string& line) const { return countLogged(line) > 0; }

int ScreenTest::countLogged(const std::string& line) const {
    int n = 0;
    // Adds one for each line equal to the whole text; countTraced() accepts a partial match.
    for (const std::string& l : logLines) n += l == line;
    return n;
}

int ScreenTest::countTraced(const std::string& text) const {
    int n = 0;
    for (const std::string& l : traceLines) n += stripTraceHead(l).find(text) != std::string::npos;
    return n;
}

const std::vector<std::string>& ScreenTest::hostCalls() const { return host->calls(); }

namespace {
// Walks depth first, adding a parent before its children, and doesn't check visibility.
void collect(Node* node, const std::string& file, std::vector<Sprite*>& out) {
    if (auto* sprite = dynamic_cast<Sprite*>(node))
        if (sprite->getFileName() == file) out.push_back(sprite);
    for (Node* child : node->getChildren()) collect(child, file, out);
}
}  // namespace

std::vector<Sprite*> ScreenTest::spritesShowing(const std::string& file) const {
    std::vector<Sprite*> found;
    if (Scene* scene = Director::getInstance()->getRunningScene()) collect(scene, file, found);
    return found;
}

Vec2 ScreenTest::worldCentre(Node* node) {
    Size s = node->getContentSize();
    // Node space starts at the content's lower left corner, so a 100 by 40 node is measured at
    // (50, 20) whatever its anchor.
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}
