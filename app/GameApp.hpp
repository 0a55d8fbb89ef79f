#pragma once
// The one application object: launch sets up the surface, the design
// resolution and the tall-screen flag, starts the music and the splash.
#include "engine/platform/Application.hpp"

class GameApp : public eng::Application {
public:
    GameApp();
    ~GameApp() override;

    void initGLContextAttrs() override;
    const char* windowTitle() const override { return "Toyphone"; }
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Asks the host whether to leave; the host closes the application on yes.
    void FinishApp();
};

// The screen shape launch decides on: tall-screen flag and design size.
struct ScreenShape {
    bool tall = false;
    float designWidth = 768.f;
    float designHeight = 1024.f;
};
// Ratio of the short to the long side in single precision; tall when it is
// at most 0.7. Design 768 wide unless the frame is not narrower than high.
ScreenShape classifyFrame(float width, float height);

// The native start hook: logs under the tag "main" and creates the single
// GameApp, which lives until the process ends.
GameApp* startNativeApp();
