#pragma once
// The title picture with blinking eyes; after 0.7 s it gives way to the home
// screen. The back key is ignored here.
#include "engine/scene/Layer.hpp"
#include "shell/ActivityFrame.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/scene/EventDispatcher.hpp"

#include <string>
#include <vector>

class Splash_Screen : public eng::Layer {
public:
    static Splash_Screen* create();
    static eng::Scene* createScene() { return makeScene<Splash_Screen>(); }
    bool init() override;
    // The pictures it shows, to be decoded ahead of the first frame.
    static std::vector<std::string> pictureFiles();

    void OpenLevelScreen(float dt = 0.f);
    void setTouchOn();
    void setTouchOff();

private:
    eng::Sprite* m_title = nullptr;
    eng::Sprite* m_closedEyes = nullptr;
    eng::EventListenerTouchOneByOne* m_touchListener = nullptr;
    eng::Vec2 m_lastTouch;
    unsigned m_looksForHome = 0;  // times the home screen's packs were not there yet
};
