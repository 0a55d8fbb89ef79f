#include "activities/games/Puzzle.hpp"

using namespace eng;

bool Puzzle::init() {
    FrameConfig config;
    config.background = "Puzzle_Bg.png";
    if (!frameStart(config)) return false;
    Vec2 c = screenCentre();
    frameParent()->addChild(fitSprite("jigsaw_Bg.png", c.x - 3, c.y - 60), 0);
    addPhoneAndStatus();
    frameEnd();
    return true;
}
