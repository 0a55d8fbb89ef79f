#pragma once
// Screens open one another through this table, filled by the composition
// root at start, so that no screen includes another screen.
namespace eng {
class Scene;
}

enum class SceneId {
    Splash,
    Home,
    DressUp,
    Puzzle,
    MagicDraw,
    Calling,
    PhotoView,
    ColorBook,
    Memory,
    Chat,
};

using SceneFactory = eng::Scene* (*)();

void registerScene(SceneId id, SceneFactory factory);
// A new scene of that screen; nullptr when none is registered (logged).
eng::Scene* createScene(SceneId id);
