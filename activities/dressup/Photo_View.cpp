#include "activities/dressup/Photo_View.hpp"

using namespace eng;

bool Photo_View::init() {
    FrameConfig config;
    config.phoneZ = 10;
    config.statusZ = 10;
    if (!frameStart(config)) return false;
    Vec2 c = screenCentre();
    frameParent()->addChild(fitSprite("Photoshoot_Bg_1.png", c.x - 3, c.y - 60), 0);
    addPhoneAndStatus();
    frameEnd();
    return true;
}
