/*
 * Covers building a scene by its id: the registered factory makes it, then the decorator gets that
 * same scene and id. Log lines and decorator calls are recorded for the tests to read. Both hooks
 * are set globally, so the fixture takes them out after each test.
 */
#include "app/SceneTable.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Activities.hpp"
#include "engine/base/Log.hpp"
#include "engine/base/Ref.hpp"
#include "engine/scene/Layer.hpp"

using namespace eng;

namespace {

// Plain pointers that don't own their scenes; they may be stale once TearDown drains the pool, so
// SetUp empties the list.
std::vector<std::pair<Scene*, SceneId>> g_decorated;

Scene* plainScene() { return Scene::create(); }

class SceneTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink writes into this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        setLogSink([this](const std::string& line) { lines.push_back(line); });
        g_decorated.clear();
    }
    void TearDown() override {
        setLogSink(nullptr);
        setSceneDecorator(nullptr);
        AutoreleasePool::drain();
    }
    std::vector<std::string> lines;
};

}  // namespace

TEST_F(SceneTableTest, ASceneComesFromItsFactoryWithWhatEveryScreenCarries) {
    registerScene(SceneId::Memory, &plainScene);
    setSceneDecorator([](Scene* scene, SceneId id) { g_decorated.emplace_back(scene, id); });
    Scene* made = createScene(SceneId::Memory);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(g_decorated.size(), 1u);
    EXPECT_EQ(g_decorated[0].first, made);
    EXPECT_EQ(g_decorated[0].second, SceneId::Memory);
}

TEST_F(SceneTableTest, AScreenNobodyRegisteredIsLoggedAndGivesNoScene) {
    setSceneDecorator([](Scene* scene, SceneId id) { g_decorated.emplace_back(scene, id); });
    // Needs an id that nothing in this test program has registered, since TearDown does not undo
    // registrations.
    EXPECT_EQ(createScene(SceneId::Splash), nullptr);
    EXPECT_TRUE(g_decorated.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "no screen registered for scene " + std::to_string(static_cast<int>(SceneId::Splash)));
}

TEST_F(SceneTableTest, OffThePageEveryScreensPacksAreThereFromTheStart) {
    for (const Activity& a : kActivities) EXPECT_TRUE(scenePacksReady(a.scene)) << a.packs;
    for (SceneId id : {SceneId::Splash, SceneId::Home, SceneId::ParentCorner, SceneId::GoodNight})
        EXPECT_TRUE(scenePacksReady(id));
}
