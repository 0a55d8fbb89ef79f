#include "app/SceneTable.hpp"

#include <map>
#include <vector>

#include "app/Activities.hpp"
#include "engine/base/Log.hpp"
#include "engine/platform/DataPacks.hpp"

namespace {
std::map<SceneId, SceneFactory>& table() {
    static std::map<SceneId, SceneFactory> factories;
    return factories;
}

WaitingFactory g_waiting = nullptr;

// The asset packs of platform/web/packs.txt each screen opens files from,
// besides the first one (an activity's are in its table); every screen but
// the home screen has the phone frame's too.
const char* ownPack(SceneId id) {
    if (const Activity* activity = activityOf(id)) return activity->pack;
    switch (id) {
        case SceneId::ParentCorner:
        case SceneId::GoodNight: return "grownups";
        case SceneId::Home: return "home";
        default: return nullptr;
    }
}

bool needsFrame(SceneId id) { return id != SceneId::Home; }

// Packs a screen shares with others, besides its own: the princess as the
// call screen shows her (the dress-up's first outfit), which the call screen
// and the dress-up's two screens draw, and the wardrobe, which the photo
// screen dresses her from.
std::vector<const char*> sharedPacks(SceneId id) {
    switch (id) {
        case SceneId::Calling:
        case SceneId::DressUp: return {"princess"};
        case SceneId::PhotoView: return {"princess", "dressup"};
        default: return {};
    }
}

SceneDecorator g_decorator = nullptr;

}  // namespace

void registerScene(SceneId id, SceneFactory factory) { table()[id] = factory; }

void registerWaitingScene(WaitingFactory factory) { g_waiting = factory; }

bool scenePacksReady(SceneId id) {
    const char* own = ownPack(id);
    if (!own) return true;
    for (const char* shared : sharedPacks(id))
        if (!eng::dataPackReady(shared)) return false;
    return eng::dataPackReady(own) && (!needsFrame(id) || eng::dataPackReady("frame"));
}

void hurryScenePacks(SceneId id) {
    const char* own = ownPack(id);
    if (!own) return;
    if (needsFrame(id)) eng::hurryDataPack("frame");
    for (const char* shared : sharedPacks(id)) eng::hurryDataPack(shared);
    eng::hurryDataPack(own);
}

void setSceneDecorator(SceneDecorator decorator) { g_decorator = decorator; }

eng::Scene* createScene(SceneId id) {
    auto it = table().find(id);
    if (it == table().end() || !it->second) {
        eng::log("no screen registered for scene %d", static_cast<int>(id));
        return nullptr;
    }
    if (g_waiting && !scenePacksReady(id)) {
        hurryScenePacks(id);
        return g_waiting(id);
    }
    eng::Scene* scene = it->second();
    if (scene && g_decorator) g_decorator(scene, id);
    return scene;
}
