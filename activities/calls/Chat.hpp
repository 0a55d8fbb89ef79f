#pragma once
// The emoji chat, inside the phone frame.
#include "shell/ActivityFrame.hpp"

class Chat : public ActivityFrame {
public:
    static Chat* create() { return eng::createAndInit<Chat>(); }
    static eng::Scene* createScene() { return makeScene<Chat>(); }
    bool init() override;

};
