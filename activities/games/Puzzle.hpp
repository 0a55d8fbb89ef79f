#pragma once
// The jigsaw, inside the phone frame.
#include "shell/ActivityFrame.hpp"

class Puzzle : public ActivityFrame {
public:
    static Puzzle* create() { return eng::createAndInit<Puzzle>(); }
    static eng::Scene* createScene() { return makeScene<Puzzle>(); }
    bool init() override;

protected:
    // This activity writes no touch log line.
    void onTouchEnded(eng::Touch*) override {}
};
