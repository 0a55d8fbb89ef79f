#pragma once
// Where play ends when the play-time limit is up: the phone's screen dims, a
// lullaby plays and a sleeping face appears. Touches only ring a soft chime
// and the back key does nothing; only the grown-ups' corner, through the
// grown-up gate, lets play start again.
#include "engine/scene/EventDispatcher.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "shell/ActivityFrame.hpp"

class Good_Night : public eng::Layer {
public:
    static constexpr float kDimSeconds = 2.5f;
    // How often the face breathes (4 s each) and the Zzz rise before all is still.
    static constexpr unsigned kBreaths = 6;
    // A touch rings the chime only once the last one has faded.
    static constexpr double kChimeSeconds = 1.1;

    static Good_Night* create();
    static eng::Scene* createScene() { return makeScene<Good_Night>(); }
    bool init() override;

private:
    void chime();

    eng::Sprite* m_night = nullptr;
    eng::Sprite* m_face = nullptr;
    eng::Sprite* m_zzz = nullptr;
    // Engine time of the last chime.
    double m_chimedAt = -kChimeSeconds;
    eng::Vec2 m_lastTouch;
};
