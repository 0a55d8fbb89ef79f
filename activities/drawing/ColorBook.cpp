#include "activities/drawing/ColorBook.hpp"

using namespace eng;

bool ColorBook::init() {
    FrameConfig config;
    config.background = "Puzzle_Bg.png";
    config.phoneZ = 10;
    config.statusZ = 10;
    if (!frameStart(config)) return false;
    Vec2 c = screenCentre();
    Sprite* paper = fitSprite("color_BG.png", c.x - 5, c.y - 50);
    paper->setScale(paper->getScaleX() * 0.9f, paper->getScaleY() * 0.9f);
    frameParent()->addChild(paper, 0);
    addPhoneAndStatus();
    frameEnd();
    return true;
}
