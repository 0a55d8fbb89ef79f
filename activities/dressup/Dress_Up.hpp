#pragma once
// The dress-up, inside the phone frame.
#include "shell/ActivityFrame.hpp"

class Dress_Up : public ActivityFrame {
public:
    static Dress_Up* create() { return eng::createAndInit<Dress_Up>(); }
    static eng::Scene* createScene() { return makeScene<Dress_Up>(); }
    bool init() override;

};
