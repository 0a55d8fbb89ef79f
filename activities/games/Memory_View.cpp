#include "activities/games/Memory_View.hpp"

using namespace eng;

bool Memory_View::init() {
    FrameConfig config;
    config.backgroundInContent = true;
    if (!frameStart(config)) return false;
    Vec2 c = screenCentre();
    frameParent()->addChild(fitSprite("Blue_Bg.png", c.x - 3, c.y), 0);
    addPhoneAndStatus();
    frameEnd();
    return true;
}
