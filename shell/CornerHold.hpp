#pragma once
// The grown-ups' way in, which every screen carries: a finger held still in
// the top right corner of the window for three seconds asks the grown-up
// gate, and once it is passed the grown-ups' corner opens. The node sits in
// front of the screen's layer and only watches: the screen still gets every
// touch, until the hold is complete and all touches are cancelled.
#include "app/SceneTable.hpp"
#include "engine/scene/EventDispatcher.hpp"
#include "engine/scene/Node.hpp"

class CornerHold : public eng::Node {
public:
    static constexpr float kHoldSeconds = 3.f;
    // Side of the square, in design units, at the window's top right corner.
    static constexpr float kSize = 100.f;

    static CornerHold* create();
    bool init() override;

    // The scene decorator: adds a watcher to every scene but the corner's own.
    static void watch(eng::Scene* scene, SceneId id);
    // Whether a world point lies in the corner.
    static bool inCorner(const eng::Vec2& world);
    // Stops every effect and the play-time count, and opens the corner.
    static void openCorner();

private:
    void held();
    void letGo(eng::Touch* touch);

    int m_finger = -1;
};
