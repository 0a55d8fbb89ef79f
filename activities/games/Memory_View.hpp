#pragma once
// The memory game, inside the phone frame.
#include "shell/ActivityFrame.hpp"

class Memory_View : public ActivityFrame {
public:
    static Memory_View* create() { return eng::createAndInit<Memory_View>(); }
    static eng::Scene* createScene() { return makeScene<Memory_View>(); }
    bool init() override;

protected:
    // This activity writes no touch log line.
    void onTouchEnded(eng::Touch*) override {}
};
