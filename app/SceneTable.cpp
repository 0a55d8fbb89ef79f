#include "app/SceneTable.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/Activities.hpp"
#include "engine/base/Log.hpp"
#include "engine/platform/DataPacks.hpp"

namespace {
// Created at first use, so registration works even from another file's static initialisers.
std::map<SceneId, SceneFactory>& table() {
    static std::map<SceneId, SceneFactory> factories;
    return factories;
}

// While this is null, createScene opens screens without checking their packs.
WaitingFactory g_waiting = nullptr;

// The asset packs of platform/web/packs.txt each screen opens files from,
// besides the first one, in the order they are asked for: the phone frame's
// (every screen's but the home screen's), then the screen's own (an
// activity's are in its table, those it shares with other screens first:
// the princess as the call screen and the dress-up draw her, the wardrobe
// the photo screen dresses her from).
std::vector<std::string> screenPacks(SceneId id) {
    const char* own = nullptr;
    if (const Activity* activity = activityOf(id)) {
        own = activity->packs;
    } else if (id == SceneId::ParentCorner || id == SceneId::GoodNight) {
        own = "grownups";
    } else if (id == SceneId::Home) {
        own = "home";
    }
    std::vector<std::string> packs;
    if (!own) return packs;
    if (id != SceneId::Home) packs.push_back("frame");
    const std::string names(own);
    for (size_t start = 0; (start = names.find_first_not_of(' ', start)) != std::string::npos;) {
        const size_t end = std::min(names.find(' ', start), names.size());
        packs.push_back(names.substr(start, end - start));
        start = end;
    }
    return packs;
}

SceneDecorator g_decorator = nullptr;

}  // namespace

void registerScene(SceneId id, SceneFactory factory) { table()[id] = factory; }

void registerWaitingScene(WaitingFactory factory) { g_waiting = factory; }

bool scenePacksReady(SceneId id) {
    for (const std::string& pack : screenPacks(id))
        if (!eng::dataPackReady(pack)) return false;
    return true;
}

void hurryScenePacks(SceneId id) {
    for (const std::string& pack : screenPacks(id)) eng::hurryDataPack(pack);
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
        // Returned undecorated: the decorator runs only on the screen itself.
        return g_waiting(id);
    }
    eng::Scene* scene = it->second();
    if (scene && g_decorator) g_decorator(scene, id);
    return scene;
}
