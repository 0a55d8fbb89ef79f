#pragma once
// Full-window layers and scenes. A layer is placed by its lower-left corner
// and scales and rotates about the window's centre.
#include "engine/scene/Node.hpp"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // The class name of the scene's first child (the screen's layer), for the trace.
    std::string screenName();
};

}  // namespace eng
