#pragma once
// The frame every activity sits in: settings panel, background, phone,
// status bar (clock, signal, battery), clock refresh, tall-screen scaling,
// touch and back-key listeners. An activity derives from ActivityFrame and
// builds its content between frameStart()/addPhoneAndStatus() and frameEnd().
#include "engine/scene/Label.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/scene/EventDispatcher.hpp"

class SettingPanel;

// One row of the per-scene table.
struct FrameConfig {
    int settingsZ = 20;
    const char* background = "Phone_Bg_1.png";
    bool contentLayer = true;
    // The background goes into the content layer, which is made first.
    bool backgroundInContent = false;
    int phoneZ = 0;
    int statusZ = 0;
};

class ActivityFrame : public eng::Layer {
public:
    // Refreshes the clock from the local time ("%d:%d", minutes below 10 with a 0).
    void SetTime(float dt = 0.f);
    void setTouchOn();
    void setTouchOff();

    // The clock text for a time.
    static std::string clockText(int hour, int minute);

protected:
    // Settings panel, background, content layer (steps before the backdrop).
    bool frameStart(const FrameConfig& config);
    // Phone frame, clock, signal and battery with their animations.
    void addPhoneAndStatus();
    // Clock schedule, tall-screen scaling, touch and key listeners.
    void frameEnd();
    // Where the frame pieces and, as a rule, the content go.
    eng::Node* frameParent() const;
    // Touch handlers of the activity; the touch is already stored as the
    // last touch point (in this layer's coordinates) when they run.
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);
    // The system took the touch away: no button, card or save acts. By
    // default nothing happens; a screen holding something for that finger
    // lets go of it here.
    virtual void onTouchCancelled(eng::Touch* touch);
    // Writes "Vec2(%0.2f,%0.2f)" with the last touch point.
    void logTouchPoint() const;
    virtual void onKeyReleased(int keyCode);

    FrameConfig m_config;
    SettingPanel* m_settingPanel = nullptr;
    eng::Sprite* m_background = nullptr;
    eng::Layer* m_contentLayer = nullptr;
    eng::Sprite* m_phone = nullptr;
    eng::Label* m_clock = nullptr;
    eng::Sprite* m_signal = nullptr;
    eng::Sprite* m_battery = nullptr;
    eng::EventListenerTouchOneByOne* m_touchListener = nullptr;
    eng::Vec2 m_lastTouch;
};

// Position and fit scale shared by every full-screen picture.
eng::Vec2 screenCentre();
eng::Vec2 fitScale();
// A full-screen picture at (x, y) with the fit scale.
eng::Sprite* fitSprite(const std::string& file, float x, float y);

// The scene factory of a screen: a new scene holding one layer of type T.
template <class T>
eng::Scene* makeScene() {
    eng::Scene* scene = eng::Scene::create();
    if (T* layer = eng::createAndInit<T>()) scene->addChild(layer);
    return scene;
}
