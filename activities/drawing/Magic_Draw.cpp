#include "activities/drawing/Magic_Draw.hpp"

using namespace eng;

bool Magic_Draw::init() {
    FrameConfig config;

    if (!frameStart(config)) return false;
    Vec2 c = screenCentre();
    frameParent()->addChild(fitSprite("Blue_Bg.png", c.x, c.y), 0);
    addPhoneAndStatus();
    frameEnd();
    return true;
}
