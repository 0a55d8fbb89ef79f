/*
 * Runs the application's life from launch through pause and resume to the request to leave. Launch
 * measures the window, has classifyFrame turn that size into a tall flag and a design size, and
 * stores the flag in the globals before it creates the first scene. Going to the background halts
 * the animation, the music and the effects, and coming back restarts the same three.
 */
#include "app/GameApp.hpp"

#include "app/Globals.hpp"
#include "app/SceneTable.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/scene/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/base/Log.hpp"
#include "engine/platform/GLView.hpp"
#include "engine/base/Paths.hpp"
#include "engine/base/PendingFile.hpp"
#include "platform/PlatformHelper.hpp"

namespace {

struct FrameSize {
    int w, h;
};

// Phone screens recognised by the start-up diagnostic line (portrait forms;
// the landscape list is the same sizes turned, plus 1920 x 320).
const FrameSize kLandscapeScreens[] = {{480, 320},  {960, 640},   {1920, 320}, {568, 320},
                                       {1136, 640}, {2436, 1125}, {1334, 750}, {2688, 1242}};
const FrameSize kPortraitScreens[] = {{320, 480},  {640, 960},  {320, 568}, {640, 1136},
                                      {1125, 2436}, {750, 1334}, {1242, 2688}};

// N is deduced from the array, so both lists fit despite their different lengths. Sizes must match
// exactly: 640 x 1136 is found, 640 x 1135 is not.
template <size_t N>
bool inList(const FrameSize (&list)[N], float w, float h) {
    for (const FrameSize& s : list)
        if (static_cast<float>(s.w) == w && static_cast<float>(s.h) == h) return true;
    return false;
}

}  // namespace

// A 640 x 1136 frame gives 0.563, so it is tall with design 768 x 1024; 768 x 1024 gives 0.75 and
// is not. A square frame fails both strict comparisons and gets 1024 x 1024.
ScreenShape classifyFrame(float width, float height) {
    ScreenShape shape;
    float ratio = width > height ? height / width : width / height;
    shape.tall = static_cast<double>(ratio) <= 0.7;
    shape.designWidth = width < height ? 768.f : 1024.f;
    shape.designHeight = width > height ? 768.f : 1024.f;
    return shape;
}

GameApp::GameApp() = default;
GameApp::~GameApp() = default;

void GameApp::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    eng::GLView::setGLContextAttrs(attrs);
}

bool GameApp::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    eng::GLView* view = eng::GLView::current();
    if (!view) return false;
    director->setAnimationInterval(1.0f / 60);

    eng::Size frame = director->getWinSize();
    eng::log("%f , %f", frame.width, frame.height);

    // The result goes only into the log line; the layout depends on classifyFrame alone.
    bool listed = frame.width > frame.height ? inList(kLandscapeScreens, frame.width, frame.height)
                                             : inList(kPortraitScreens, frame.width, frame.height);
    eng::log("Iphone5 is %d", listed ? 1 : 0);

    const ScreenShape shape = classifyFrame(frame.width, frame.height);
    isIphone5 = shape.tall;
    // On other screens iphonePos keeps its start value.
    if (isIphone5) iphonePos = 167;
    view->setDesignResolutionSize(shape.designWidth, shape.designHeight,
                                                       eng::ResolutionPolicy::ExactFit);

    eng::Audio& audio = eng::Audio::instance();
    audio.playBackgroundMusic("bg_Music.mp3", true);
    audio.setBackgroundMusicVolume(0.35f);

    // What a save killed half-way left in the writable folder. Another copy
    // of the game still saving keeps its file locked, and so keeps it.
    eng::clearLeftovers(eng::writablePath("Image_Save.png"));

    // Splash must be registered by now, or createScene returns nullptr. It has no packs to wait
    // for, so the waiting scene never replaces it.
    director->runWithScene(createScene(SceneId::Splash));
    return true;
}

void GameApp::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::Audio::instance().pauseBackgroundMusic();
    eng::Audio::instance().pauseAllEffects();
}

void GameApp::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::Audio::instance().resumeBackgroundMusic();
    eng::Audio::instance().resumeAllEffects();
}

void GameApp::FinishApp() { PlatformHelper::finishApp(); }

GameApp* startNativeApp() {
    eng::logTagged("main", "native library started");
    return new GameApp();
}
