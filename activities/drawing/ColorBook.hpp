#pragma once
// The colouring book, inside the phone frame.
#include "shell/ActivityFrame.hpp"

class ColorBook : public ActivityFrame {
public:
    static ColorBook* create() { return eng::createAndInit<ColorBook>(); }
    static eng::Scene* createScene() { return makeScene<ColorBook>(); }
    bool init() override;

};
