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
    ParentCorner,
    GoodNight,
};

using SceneFactory = eng::Scene* (*)();
// Adds what every screen carries beside its own layer.
using SceneDecorator = void (*)(eng::Scene* scene, SceneId id);

void registerScene(SceneId id, SceneFactory factory);
void setSceneDecorator(SceneDecorator decorator);
// A new scene of that screen; nullptr when none is registered (logged).
eng::Scene* createScene(SceneId id);
