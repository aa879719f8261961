// The sandbox's spark button counts its presses in the settings store and shows the count; a
// fresh start of the scene reads it back.
#include <gtest/gtest.h>

#include "World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/sandbox/SandboxSpawner.h"

namespace bf {
namespace {

TEST(SandboxButton, PressesAreCountedSavedAndShownAgainAfterARestart) {
    test::World::Options options;
    options.installSystems = true;
    options.registerTypes = &RegisterGameTypes;
    options.loadScene = "Sandbox";
    options.seed = 2;
    test::World world(options);
    auto* spawner = FindFirst<SandboxSpawner>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(spawner->pressCount.Get(), nullptr);
    world.Step(1);
    EXPECT_EQ(spawner->pressCount->text, "");

    const int spawnedBefore = spawner->Spawned();
    spawner->PressButton();
    spawner->PressButton();
    EXPECT_EQ(spawner->Spawned(), spawnedBefore + 2);
    EXPECT_EQ(spawner->pressCount->text, "\u00d72");

    // A restart: the store closed and opened again from its file, the scene loaded anew.
    SettingsStore::Close();
    ASSERT_TRUE(SettingsStore::Open());
    EXPECT_EQ(SettingsStore::GetInt(SandboxSpawner::kPressesKey), 2);
    ASSERT_TRUE(world.GetEngine().LoadSceneNow("Sandbox"));
    world.Step(1);
    spawner = FindFirst<SandboxSpawner>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->pressCount->text, "\u00d72");
}

}  // namespace
}  // namespace bf
