#pragma once
// Screens open one another through this table, filled by the composition
// root at start, so that no screen includes another screen.
namespace eng {
class Scene;
}

// The activities' screens come from their table (app/Activities.def).
enum class SceneId {
    Splash,
    Home,
#define ACTIVITY(tag, scene, icon, packs) scene,
#include "app/Activities.def"
#undef ACTIVITY
    ParentCorner,
    GoodNight,
};

using SceneFactory = eng::Scene* (*)();
// Adds what every screen carries beside its own layer.
using SceneDecorator = void (*)(eng::Scene* scene, SceneId id);

void registerScene(SceneId id, SceneFactory factory);
void setSceneDecorator(SceneDecorator decorator);
// A new scene of that screen; nullptr when none is registered (logged).
// While the screen's asset packs have not arrived (a web page streams them
// in), the waiting scene instead, which opens the screen once they are there.
eng::Scene* createScene(SceneId id);

// The screen that stands in for one whose packs are on their way.
using WaitingFactory = eng::Scene* (*)(SceneId target);
void registerWaitingScene(WaitingFactory factory);
// True when every asset pack the screen needs has arrived.
bool scenePacksReady(SceneId id);
// Asks for the screen's packs ahead of the others; a screen waiting for them says so again every second.
void hurryScenePacks(SceneId id);
