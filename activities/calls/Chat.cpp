#include "activities/calls/Chat.hpp"

using namespace eng;

bool Chat::init() {
    FrameConfig config;
    config.contentLayer = false;
    config.phoneZ = 10;
    config.statusZ = 10;
    if (!frameStart(config)) return false;
    Vec2 c = screenCentre();
    (void)c;
    addPhoneAndStatus();
    frameEnd();
    return true;
}
