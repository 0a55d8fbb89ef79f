#pragma once
// The home screen: drifting clouds, flowers and grass around eight app icons
// in a vertically scrolling panel. Releasing an icon opens its activity 0.2 s
// later; the back key asks the host whether to leave.
#include "engine/scene/Layer.hpp"
#include "shell/ActivityFrame.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/scene/EventDispatcher.hpp"

namespace eng {
class ScrollView;
}

class Main_Level_1 : public eng::Layer {
public:
    static Main_Level_1* create();
    static eng::Scene* createScene() { return makeScene<Main_Level_1>(); }
    bool init() override;

    // Touch callback of every icon; acts on release only.
    void buttonPressed(eng::Ref* sender, int eventType);
    void goto_play(float dt = 0.f);
    void Scr_Efect(float dt = 0.f);
    void setTouchOn();
    void setTouchOff();

    eng::ScrollView* iconPanel() const { return m_panel; }

private:
    eng::Sprite* m_background = nullptr;
    eng::Sprite* m_clouds[3] = {};
    eng::Sprite* m_grass = nullptr;
    eng::Sprite* m_flowers[2] = {};
    eng::ScrollView* m_panel = nullptr;
    int m_selectedTag = 0;
    eng::EventListenerTouchOneByOne* m_touchListener = nullptr;
    eng::Vec2 m_lastTouch;
};
