#include "app/SceneTable.hpp"

#include <map>

#include "engine/base/Log.hpp"

namespace {
std::map<SceneId, SceneFactory>& table() {
    static std::map<SceneId, SceneFactory> factories;
    return factories;
}
SceneDecorator g_decorator = nullptr;

}  // namespace

void registerScene(SceneId id, SceneFactory factory) { table()[id] = factory; }

void setSceneDecorator(SceneDecorator decorator) { g_decorator = decorator; }

eng::Scene* createScene(SceneId id) {
    auto it = table().find(id);
    if (it == table().end() || !it->second) {
        eng::log("no screen registered for scene %d", static_cast<int>(id));
        return nullptr;
    }
    eng::Scene* scene = it->second();
    if (scene && g_decorator) g_decorator(scene, id);
    return scene;
}
