// The range in the sandbox, played only through injected input: fingers on a touch screen, the
// mouse and keys, and the mouse as a finger (--touch). Shots at a walker's head and legs, the
// left thumb walking the archer, and a zombie that reaches him.
#include <gtest/gtest.h>

#include "RangeDriver.h"
#include "../game/zombies/ZombieWorld.h"
#include "World.h"
#include "engine/data/Assets.h"
#include "engine/data/Template.h"
#include "engine/physics/Collider.h"
#include "engine/render/PostProcessVolume.h"
#include "game/GameTypes.h"
#include "game/core/PoolManager.h"
#include "game/player/CameraBehaviour.h"
#include "game/player/Player.h"
#include "game/zombies/Enemy.h"

namespace bf::test {
namespace {

constexpr float kWoodArrowSpeed = 30;  // the equipped wood arrow at full draw, m/s

struct Range {
    explicit Range(Controls controls)
        : world(Options(controls)), driver(world, controls) {
        world.Step(90);  // the curtain has opened
        player = Player::Instance();
        ClearTheRange(world);
    }
    static World::Options Options(Controls controls) {
        World::Options o;
        o.installSystems = true;
        o.registerTypes = &RegisterGameTypes;
        o.loadScene = "Sandbox";
        o.seed = 7;
        o.touch = controls == Controls::EmulatedFinger;
        return o;
    }
    float ArcherZ() const { return player->GetTransform().Position().z; }
    // A zombie of three health (a head shot kills it) walking at the archer from `distance`.
    Enemy& Spawn(float distance) {
        return BuildZombie(world, {.maxHealth = 3, .position = Vector3(0, 0, ArcherZ() + distance)});
    }
    // The zombie's velocity over the last half second, measured at its root.
    Vector3 WalkFor(Enemy& e, float seconds) {
        const Vector3 a = e.GetTransform().Position();
        world.StepSeconds(seconds);
        return (e.GetTransform().Position() - a) / seconds;
    }
    World world;
    RangeDriver driver;
    Player* player = nullptr;
};

Vector3 Centre(const Collider* c) { return c ? c->Bounds().center : Vector3(0); }

void HeadShotKills(Controls controls) {
    Range r(controls);
    Enemy& walker = r.Spawn(15.6f);
    const Vector3 v = r.WalkFor(walker, 0.5f);
    EXPECT_NEAR(walker.GetTransform().Position().z - r.ArcherZ(), 15, 0.5f);
    ASSERT_TRUE(walker.IsAlive());
    const bool settled = r.driver.ShootAt([&] { return Centre(walker.headCollider.Get()); }, v, kWoodArrowSpeed);
    EXPECT_TRUE(settled);
    r.world.StepSeconds(1.5);
    EXPECT_FALSE(walker.IsAlive());
}

void LegShotLimps(Controls controls) {
    Range r(controls);
    Enemy& walker = r.Spawn(9);
    const Vector3 v = r.WalkFor(walker, 0.3f);
    ASSERT_FALSE(walker.isLame);
    Collider* shin = walker.rightLegColliders.size() > 1 ? walker.rightLegColliders[1].Get() : nullptr;
    ASSERT_NE(shin, nullptr);
    r.driver.ShootAt([&] { return Centre(shin); }, v, kWoodArrowSpeed);
    r.world.StepSeconds(1.0);
    EXPECT_TRUE(walker.IsAlive());
    EXPECT_TRUE(walker.isLame);
}

void WalksAndTheCameraFollows(Controls controls) {
    Range r(controls);
    const float z0 = r.ArcherZ();
    r.driver.Walk(1, 1.5f);
    EXPECT_GT(r.ArcherZ(), z0 + 2.0f);
    r.world.StepSeconds(1.5);  // the camera eases in
    const Vector3 cam = CameraBehaviour::Instance()->GetTransform().Position();
    EXPECT_NEAR(cam.z, Player::HipsPosition().z + CameraBehaviour::Instance()->offset.z, 0.15f);
}

void AZombieThatReachesHimKillsHim(Controls controls) {
    Range r(controls);
    int deaths = 0;
    r.player->Dead.Subscribe(r.player, std::function<void()>([&deaths] { ++deaths; }));
    PostProcessVolume* volume = FindWithTag("HealthPP")->GetComponent<PostProcessVolume>();
    Enemy& z = r.Spawn(3);
    // Its reach: from the hips to a metre in front of the head, as the zombie kinds have it.
    DamageZone* reach = z.FindInChildren<DamageZone>();
    ASSERT_NE(reach, nullptr);
    reach->capsuleRadius = 0.6f;
    reach->minLerpParameter = 1;
    float highest = 0;
    for (int frame = 0; frame < 60 * 40 && deaths == 0; ++frame) {
        r.world.Step();
        highest = std::max(highest, volume->weight);
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_GT(highest, 0.5f);
    r.world.StepSeconds(3);  // eaten, struck on: still one death
    EXPECT_EQ(deaths, 1);
}

TEST(RangeFingers, HeadShotFrom15mKillsAWalker) { HeadShotKills(Controls::Fingers); }
TEST(RangeFingers, LegShotMakesAZombieLimp) { LegShotLimps(Controls::Fingers); }
TEST(RangeFingers, LeftThumbWalksAndTheCameraFollows) { WalksAndTheCameraFollows(Controls::Fingers); }
TEST(RangeFingers, AZombieThatReachesHimStrikesUntilHeDies) { AZombieThatReachesHimKillsHim(Controls::Fingers); }

TEST(RangeMouse, HeadShotFrom15mKillsAWalker) { HeadShotKills(Controls::MouseAndKeys); }
TEST(RangeMouse, LegShotMakesAZombieLimp) { LegShotLimps(Controls::MouseAndKeys); }
TEST(RangeMouse, KeysWalkAndTheCameraFollows) { WalksAndTheCameraFollows(Controls::MouseAndKeys); }
TEST(RangeMouse, AZombieThatReachesHimStrikesUntilHeDies) { AZombieThatReachesHimKillsHim(Controls::MouseAndKeys); }

TEST(RangeTouchFlag, HeadShotFrom15mKillsAWalker) { HeadShotKills(Controls::EmulatedFinger); }
TEST(RangeTouchFlag, LegShotMakesAZombieLimp) { LegShotLimps(Controls::EmulatedFinger); }
TEST(RangeTouchFlag, MouseAsThumbWalksAndTheCameraFollows) { WalksAndTheCameraFollows(Controls::EmulatedFinger); }

}  // namespace
}  // namespace bf::test
