// The sandbox scene played headless for ten seconds with taps on the zombie.
#include <gtest/gtest.h>

#include "World.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/Assets.h"
#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/GameTypes.h"
#include "game/core/PoolManager.h"
#include "engine/physics/LimbRig.h"
#include "game/sandbox/SandboxRagdoll.h"
#include "game/sandbox/SandboxSpawner.h"

namespace bf {
namespace {

// Clicks, or taps with a finger, the zombie's chest where the main camera sees it.
void TapZombie(test::World& world, SandboxRagdoll& zombie, bool finger) {
    Limb* chest = SandboxRagdoll::Chest(*zombie.GetComponent<LimbRig>());
    ASSERT_NE(chest, nullptr);
    const Vector3 screen = Camera::Main()->WorldToScreenPoint(chest->GetTransform().TransformPoint({0, 0.12f, 0}));
    Input::SetMousePresent(!finger);
    if (finger) {
        Input::InjectTouchDown(3, Vector2(screen));
        world.Step(1);
        Input::InjectTouchUp(3, Vector2(screen));
    } else {
        Input::InjectMouseMove(Vector2(screen));
        Input::InjectMouseButton(0, true);
        world.Step(1);
        Input::InjectMouseButton(0, false);
    }
    world.Step(1);
}

TEST(Sandbox, TenSecondsOfPlay) {
    test::World::Options options;
    options.installSystems = true;
    options.registerTypes = &RegisterGameTypes;
    options.loadScene = "Sandbox";
    options.seed = 5;
    test::World world(options);
    ASSERT_EQ(world.GetScene().Name(), "Sandbox");

    auto* zombie = FindFirst<SandboxRagdoll>();
    auto* spawner = FindFirst<SandboxSpawner>();
    ASSERT_TRUE(zombie && spawner);
    ASSERT_EQ(zombie->GetComponent<LimbRig>()->LimbCount(), 12);

    world.Step(90);  // the curtain has opened
    const float standingHips = zombie->GetComponent<LimbRig>()->Root()->GetTransform().Position().y;
    TapZombie(world, *zombie, false);
    EXPECT_EQ(zombie->Falls(), 1);
    world.Step(240);  // lies three seconds, then gets up
    EXPECT_EQ(zombie->Rises(), 1);
    EXPECT_LT(zombie->LowestHips(), standingHips * 0.5f);
    world.Step(120);
    EXPECT_GT(zombie->GetComponent<LimbRig>()->Root()->GetTransform().Position().y, standingHips * 0.6f);
    TapZombie(world, *zombie, true);
    world.Step(176);
    EXPECT_EQ(zombie->Falls(), 2);

    // The pool handed the same sparks out again: fewer made than asked for, all timed back.
    const auto* spark = Assets::Load<Template>("@templates/sandbox/spark");
    const auto* sparks = PoolManager::Instance()->InstancesOf(spark);
    ASSERT_NE(sparks, nullptr);
    EXPECT_GE(spawner->Spawned(), 10);
    EXPECT_LT(static_cast<int>(sparks->size()), spawner->Spawned());
    const auto* coin = Assets::Load<Template>("@templates/sandbox/coin");
    EXPECT_LT(static_cast<int>(PoolManager::Instance()->InstancesOf(coin)->size()), spawner->Spawned());

    int pops = 0;
    for (const auto& play : AudioSystem::Instance()->Plays())
        pops += play.ClipName() == "coin_pickup" || play.ClipName() == "xp_pickup";
    EXPECT_GE(pops, 10);

    EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bf
