#pragma once
// The character of the dress-up and the photo shoot: face, lips, closed eyes
// and the three chosen items, lined up in a full-window layer of its own.
#include <string>

#include "engine/scene/Sprite.hpp"

// The picture patterns of the three items, numbered 1 to 6.
constexpr const char* kDressPicture = "Dress_%d.png";
constexpr const char* kCrownPicture = "Crown_%d.png";
constexpr const char* kPursePicture = "purse_%d.png";

// A file name from a pattern with one %d ("Dress_%d.png" with 3: "Dress_3.png").
std::string numberedName(const char* pattern, int variant);

struct Character {
    eng::Sprite* face = nullptr;
    eng::Sprite* lips = nullptr;
    eng::Sprite* closedEyes = nullptr;
    eng::Sprite* dress = nullptr;
    eng::Sprite* crown = nullptr;
    eng::Sprite* purse = nullptr;

    // Adds the six sprites to layer, wearing the current dress-up choices.
    static Character addTo(eng::Node* layer);
};
