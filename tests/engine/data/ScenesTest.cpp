/*
 * Tests finding scenes by name and switching between them. Scenes::Install connects the scene
 * files to SceneManager, so it runs before each test. LoadScene only asks for a switch, which the
 * next world step carries out, while LoadSceneNow switches at once. The hook log shows the order
 * in which old and new components are told.
 */
#include <gtest/gtest.h>

#include "DataTestTypes.h"
#include "World.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"
#include "engine/data/Scenes.h"

namespace bf::test {
namespace {

class ScenesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        Scenes::Install();
    }
};

TEST_F(ScenesTest, CatalogueListsSceneFilesByName) {
    EXPECT_EQ(Scenes::Catalogue(), (std::vector<std::string>{"First", "Nested", "Rigged", "Second"}));
    EXPECT_TRUE(SceneManager::SceneExists("First"));
    // A scene is known by its bare name; a path to the same file is not a name.
    EXPECT_FALSE(SceneManager::SceneExists("scenes/First"));
}

TEST_F(ScenesTest, UnknownNamesAreRefused) {
    World world;
    for (const char* name : {"Nope", "../scenes/First", "First.scene.json", ""}) {
        // Cleared on each round so that the comparison sees only the error for this name.
        world.Log().Clear();
        EXPECT_FALSE(SceneManager::LoadScene(name)) << name;
        EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{"there is no scene named '" + std::string(name) + "'"});
    }
    // A refused name must not leave a load waiting for the end of the frame.
    EXPECT_FALSE(SceneManager::HasPendingLoad());
}

TEST_F(ScenesTest, LoadsAtTheEndOfTheFrameAfterTheOldSceneIsGone) {
    World world;
    ASSERT_TRUE(world.GetEngine().LoadSceneNow("First"));
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"first.OnCreate", "first.OnEnable"}));
    // Drops the hooks of the first load, so the later list holds only the switch.
    HookLog().clear();

    ASSERT_TRUE(SceneManager::LoadScene("Second"));
    // Up to here the switch is only requested: the old scene stays active and no hook has run.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "First");
    EXPECT_TRUE(HookLog().empty());
    world.Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Second");
    // The old scene is fully torn down before anything in the new one is created.
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"first.OnDisable", "first.OnDestroy", "second.OnCreate",
                                                   "second.OnEnable"}));
    EXPECT_NE(world.GetScene().Find("Two"), nullptr);
    EXPECT_EQ(world.GetScene().Find("One"), nullptr);
}

TEST_F(ScenesTest, TheGameAlwaysHasAnEmptyScene) {
    // Leaves the test fixtures and looks in the game's own asset folder.
    Assets::SetRoot(AssetsDir());
    World world;
    EXPECT_TRUE(world.GetEngine().LoadSceneNow("Empty"));
    EXPECT_EQ(world.GetScene().ObjectCount(), 0u);
    EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bf::test
