#pragma once
// The magic picture, inside the phone frame.
#include "shell/ActivityFrame.hpp"

class Magic_Draw : public ActivityFrame {
public:
    static Magic_Draw* create() { return eng::createAndInit<Magic_Draw>(); }
    static eng::Scene* createScene() { return makeScene<Magic_Draw>(); }
    bool init() override;

};
