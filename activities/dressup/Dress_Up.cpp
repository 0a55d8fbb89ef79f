#include "activities/dressup/Dress_Up.hpp"

using namespace eng;

bool Dress_Up::init() {
    FrameConfig config;
    config.settingsZ = 30;
    config.background = "calling_Bg_1.png";
    config.contentLayer = false;
    config.phoneZ = 20;
    config.statusZ = 20;
    if (!frameStart(config)) return false;
    Vec2 c = screenCentre();
    addChild(fitSprite("Dressup_Bg.png", c.x - 3, c.y - 60), 0);
    addPhoneAndStatus();
    frameEnd();
    return true;
}
