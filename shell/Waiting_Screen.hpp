#pragma once
// Stands in for a screen whose asset packs are still on their way (a web
// page streams them in): the phone with a flower breathing inside. It opens
// the screen as soon as its packs are there; the back key goes to the
// splash, as from any activity.
#include "app/SceneTable.hpp"
#include "engine/scene/Layer.hpp"

class Waiting_Screen : public eng::Layer {
public:
    static Waiting_Screen* create(SceneId target);
    static eng::Scene* createScene(SceneId target);
    bool init() override;

private:
    void lookForPacks(float dt);

    SceneId m_target = SceneId::Home;
    bool m_opened = false;
    unsigned m_looks = 0;
};
