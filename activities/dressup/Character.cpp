/*
 * Builds the character's stacked sprites for a layer. The dress, crown and purse pictures are read
 * from the shared counters at the moment addTo runs, so a later change of a counter does not alter
 * sprites that already exist; their owner has to set the new texture.
 */
#include "activities/dressup/Character.hpp"

#include <cstdio>

#include "app/Globals.hpp"
#include "shell/ActivityFrame.hpp"

using namespace eng;

std::string numberedName(const char* pattern, int variant) {
    // snprintf cuts a longer result to 31 characters plus the terminator.
    char name[32];
    std::snprintf(name, sizeof name, pattern, variant);
    return name;
}

Character Character::addTo(Node* layer) {
    const Vec2 c = screenCentre();
    Character ch;
    auto add = [layer](Sprite* sprite, int z) {
        layer->addChild(sprite, z);
        return sprite;
    };
    // The order is the drawing order: the crown sits over the hair, the purse over the dress.
    ch.face = add(fitSprite("Princess_Face.png", c.x, c.y + 150), 0);
    ch.lips = add(fitSprite("Lips_2.png", c.x - 7, c.y + 125), 0);
    ch.closedEyes = add(fitSprite("Close_Eye.png", c.x - 6, c.y + 162), 10);
    ch.dress = add(fitSprite(numberedName(kDressPicture, Dress_count), c.x - 6, c.y - 110), 0);
    ch.crown = add(fitSprite(numberedName(kCrownPicture, Crown_count), c.x - 6, c.y + 290), 0);
    ch.purse = add(fitSprite(numberedName(kPursePicture, Purse_count), c.x + 118, c.y - 62), 0);
    return ch;
}
