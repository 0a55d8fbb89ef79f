#pragma once
// The photo shoot, inside the phone frame.
#include "shell/ActivityFrame.hpp"

class Photo_View : public ActivityFrame {
public:
    static Photo_View* create() { return eng::createAndInit<Photo_View>(); }
    static eng::Scene* createScene() { return makeScene<Photo_View>(); }
    bool init() override;

};
