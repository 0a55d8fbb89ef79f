#pragma once
// The application base class: the engine calls its hooks when launching has
// finished and when the application leaves and regains the screen.
namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    // Called before the drawing surface is created.
    virtual void initGLContextAttrs() {}
    // The title of the window the loop makes for it.
    virtual const char* windowTitle() const = 0;
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace eng
