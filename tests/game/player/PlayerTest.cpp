/*
 * Drives the player through injected touches, keys and mouse input and checks walking, aiming,
 * shooting, stun, death and the end of a mission. Input is injected first and takes effect in the
 * next step, so the frame counts are part of what is tested. The joystick or the keys set the
 * movement speed, the right-hand finger turns and tenses the crosshair, and its release shoots an
 * arrow from the pool. The last test checks that steady frames allocate no memory.
 */
#include "game/player/Player.h"

#include <gtest/gtest.h>

#include "alloc/AllocationCounter.h"
#include "ArcherWorld.h"
#include <set>
#include <string>

#include "engine/animation/Animator.h"
#include "game/core/PoolManager.h"
#include "game/missions/GoalKills.h"
#include "game/player/Arrow.h"

namespace bf::test {
namespace {

constexpr Vector2 kRight = ArcherWorld::kRightHalf;
constexpr Vector2 kLeft = ArcherWorld::kLeftHalf;

TEST(Player, PublishesItsPointsAndRegistersItself) {
    ArcherWorld w;
    w.world.Step();
    EXPECT_EQ(Player::Instance(), w.player);
    EXPECT_NEAR(Player::HipsPosition().y, 0.95f, 1e-5f);
    EXPECT_NEAR(Player::ArrowSpawnPosition().z, 0.45f, 1e-5f);
    EXPECT_NEAR(Player::Forward().z, 1, 1e-5f);
    EXPECT_TRUE(w.player->audioSource);  // added with the 3-D defaults when the scene gave none
}

TEST(Player, LeftThumbWalksAndTheCameraFollows) {
    ArcherWorld w;
    w.world.Step();
    Input::InjectTouchDown(0, kLeft);
    w.world.Step();
    EXPECT_TRUE(w.joystick->IsVisible());
    // A pull far beyond the stick's size, so the axis is at its limit.
    Input::InjectTouchMove(0, kLeft + Vector2(300, 0));
    w.world.Step(60);
    EXPECT_NEAR(w.joystick->Axis().x, 1, 1e-5f);
    EXPECT_EQ(w.joystick->Axis().y, 0);  // locked to horizontal
    EXPECT_GT(w.Z(), 1.7f);               // about a second at 2 m/s
    EXPECT_NEAR(w.followCamera->GetTransform().Position().z, w.Z(), 0.3f);
    Input::InjectTouchUp(0, kLeft + Vector2(300, 0));
    w.world.Step(30);
    EXPECT_FALSE(w.joystick->IsVisible());
    EXPECT_EQ(w.player->actualMovementSpeed, 0);
}

TEST(Player, KeysWalkWhereAMouseIsPresent) {
    ArcherWorld w({.touchDevice = false});
    w.world.Step();
    Input::InjectKey("a", true);
    w.world.Step(60);
    EXPECT_LT(w.Z(), -1.2f);
    EXPECT_NEAR(Player::Forward().z, -1, 1e-4f);  // turned to the walking side
    Input::InjectKey("a", false);
}

// Drags pass through a queue. The tap's frame puts in a zero drag and the next two frames the
// first moves; the zero comes out in the second of those, and the first real move only in the
// frame after.
TEST(Player, DragsReachTheCrosshairTwoFramesLate) {
    ArcherWorld w;
    w.world.Step();
    Input::InjectTouchDown(1, kRight);
    w.world.Step();
    EXPECT_TRUE(w.crosshair->aimingNow);
    const float start = w.crosshair->angle;
    // Dragging up along the circle from its right-hand point turns the dot towards the top.
    for (int i = 0; i < 2; ++i) {
        Input::InjectTouchMove(1, kRight + Vector2(0, 20.0f * static_cast<float>(i + 1)));
        w.world.Step();
    }
    EXPECT_FLOAT_EQ(w.crosshair->angle, start);  // the first two drags are still queued
    Input::InjectTouchMove(1, kRight + Vector2(0, 60));
    w.world.Step();
    EXPECT_GT(w.crosshair->angle, start);  // the tap-down frame's zero drag, then the first move
    Input::InjectTouchUp(1, kRight + Vector2(0, 60));
    w.world.Step();
}

TEST(Player, FirstListedRightHandFingerDrivesTheAim) {
    ArcherWorld w;
    w.world.Step();
    Input::InjectTouchDown(0, kRight);
    Input::InjectTouchDown(1, kRight + Vector2(100, 0));
    // Both fingers are down, and enough frames have passed to flush the drag queue before the
    // angle is noted.
    w.world.Step(3);
    const float start = w.crosshair->angle;
    for (int i = 1; i <= 4; ++i) {
        Input::InjectTouchMove(1, kRight + Vector2(100, 30.0f * static_cast<float>(i)));  // ignored
        w.world.Step();
    }
    EXPECT_FLOAT_EQ(w.crosshair->angle, start);
    // The first lifts while the second stays: aiming goes on with the second, nothing is shot.
    Input::InjectTouchUp(0, kRight);
    w.world.Step(2);
    EXPECT_TRUE(w.crosshair->aimingNow);
    // An aim state that dropped here, even for a frame, would count as a release and shoot.
    EXPECT_TRUE(w.player->previousAimState);
    Input::InjectTouchUp(1, kRight + Vector2(100, 120));
    w.world.Step();
    EXPECT_FALSE(w.player->previousAimState);
}

TEST(Player, WalksBackwardsAtAimingSpeedAfterAShot) {
    ArcherWorld w;
    w.world.Step();
    Input::InjectTouchDown(1, kRight);
    w.world.Step(5);
    Input::InjectTouchUp(1, kRight);
    // Full left on the joystick right after the release, while facing +z.
    Input::InjectTouchDown(0, kLeft);
    w.world.Step();
    Input::InjectTouchMove(0, kLeft - Vector2(300, 0));
    w.world.Step(10);
    // The sign of the speed is the side of the world he moves to, not forwards or backwards: it is
    // negative here while he faces +z, and also below once he has turned to face -z.
    EXPECT_NEAR(w.player->actualMovementSpeed, -w.player->maxAimingMovementSpeed, 1e-4f);
    EXPECT_NEAR(Player::Forward().z, 1, 1e-4f);  // keeps facing the shot's side
    w.world.Step(40);  // the delay is over: he turns and walks at full speed
    EXPECT_NEAR(Player::Forward().z, -1, 1e-4f);
    EXPECT_NEAR(w.player->actualMovementSpeed, -w.player->maxFreeMovementSpeed, 1e-4f);
}

TEST(Player, ASurvivedHitStopsHimForTheStun) {
    ArcherWorld w;
    w.world.Step();
    Input::InjectKey("d", true);
    Input::SetMousePresent(true);
    w.world.Step(30);
    ASSERT_GT(w.player->actualMovementSpeed, 1);
    w.health->AddDamage(1);
    // The stop happens inside AddDamage, before another frame runs.
    EXPECT_EQ(w.player->actualMovementSpeed, 0);
    const float z = w.Z();
    w.world.Step(20);  // a third of a second: still stunned
    EXPECT_FLOAT_EQ(w.Z(), z);
    // 50 frames after the strike the half-second stun is over, and the key still held down sets
    // him walking again.
    w.world.Step(30);
    EXPECT_GT(w.Z(), z);
    Input::InjectKey("d", false);
}

TEST(Player, DeathRaisesDeadOnceAndLaterHitsAreIgnored) {
    ArcherWorld w;
    w.world.Step();
    int dead = 0;
    w.player->Dead.Subscribe(w.player, std::function<void()>([&dead] { ++dead; }));
    w.health->AddDamage(5);
    // The second strike comes in the same frame and the third one frame later, so Dead must be
    // guarded against both.
    w.health->AddDamage(5);
    w.world.Step();
    w.health->AddDamage(5);
    EXPECT_EQ(dead, 1);
}

}  // namespace
}  // namespace bf::test

namespace bf::test {
namespace {

// Gives the pool's instances of the equipped arrow. Null means that nothing has been shot, either
// because there is no pool yet or because it holds no such arrows.
const std::vector<Ref<SceneObject>>* ArrowsShot(const ArcherWorld& w) {
    const Template* arrowTemplate = w.inventory->GetEquippedItem(Item::ItemSubType::Arrow)->objectTemplate;
    PoolManager* pool = PoolManager::Instance();
    return pool ? pool->InstancesOf(arrowTemplate) : nullptr;
}

// Holds a finger on the right half for `frames` frames and lifts it.
void Draw(ArcherWorld& w, int frames) {
    Input::InjectTouchDown(1, kRight);
    w.world.Step(frames);
    // No step follows, so the release is still unseen on return and the caller must step once more
    // for the shot.
    Input::InjectTouchUp(1, kRight);
}

TEST(Player, AnArrowLeavesTheBowInTheFrameAfterTheRelease) {
    ArcherWorld w({.inventory = true});
    w.world.Step();
    // The outline shrinks from 1 to 0.5 at one unit per second, which takes 30 frames; 45 leave
    // room to spare, so the force is at its full 1.
    Draw(w, 45);  // fully drawn
    EXPECT_EQ(ArrowsShot(w), nullptr);
    w.world.Step();  // the release is sampled and shot in this frame
    const auto* arrows = ArrowsShot(w);
    ASSERT_NE(arrows, nullptr);
    ASSERT_EQ(arrows->size(), 1u);
    Arrow* arrow = (*arrows)[0]->GetComponent<Arrow>();
    EXPECT_TRUE(arrow->isDangerous);
    EXPECT_NEAR(Magnitude(arrow->launchImpulse), arrow->maxLaunchForce, 1e-3f);
    const Vector3 spawn = Player::ArrowSpawnPosition();
    // The arrow takes the height and depth of the spawn point but is put on the x = 0 plane, where
    // the fight takes place.
    EXPECT_NEAR(Distance(arrow->GetTransform().Position(), Vector3(0, spawn.y, spawn.z)), 0, 1e-4f);
    w.world.Step();  // and is on its way in the next one
    // More than 0.3 in one frame means a speed above 18 per second.
    EXPECT_GT(arrow->GetTransform().Position().z, spawn.z + 0.3f);
}

TEST(Player, AOneFrameTapShootsNothing) {
    ArcherWorld w({.inventory = true});
    w.world.Step();
    // One frame moves the scale by 1/60, a raw tension of about 0.03. That is below the minimum of
    // 0.2, so the force is 0 and no arrow may leave.
    Draw(w, 1);
    w.world.Step(2);
    EXPECT_EQ(ArrowsShot(w), nullptr);
    EXPECT_TRUE(w.crosshair->coolDown || w.crosshair->outline->GetTransform().LocalScale().x == 1);
    EXPECT_FALSE(w.player->previousAimState);
}

TEST(Player, StopsAimingAndWalkingOnceTheMissionIsOver) {
    ArcherWorld w({.animator = true});
    Scene& scene = w.world.GetScene();
    SceneObject& g = scene.BeginConstruction("Goal");
    // The goal exists only so that the mission can be failed below by setting its flag.
    GoalBase& goal = g.AddComponent<GoalKills>();
    scene.EndConstruction(g);
    w.world.Step();
    Input::InjectKey("d", true);
    Input::SetMousePresent(true);
    Input::InjectMouseMove(kRight);
    Input::InjectMouseButton(0, true);
    w.world.Step(20);
    ASSERT_TRUE(w.crosshair->aimingNow);
    ASSERT_GT(w.player->actualMovementSpeed, 0.5f);
    // The key and the mouse button stay down, so whatever stops now is stopped by the end of the
    // mission and not by the input.
    goal.IsFailed = true;
    w.world.Step();
    EXPECT_FALSE(w.crosshair->aimingNow);
    EXPECT_FALSE(w.ik->focusing);
    Animator* a = w.player->animator.Get();
    // The animator has to be told as well, or he would go on playing the walk and the aim on the
    // spot.
    EXPECT_EQ(a->GetFloat("speed"), 0);
    EXPECT_FALSE(a->GetBool("aim"));
    const float z = w.Z();
    w.world.Step(30);
    EXPECT_EQ(w.Z(), z);
    Input::InjectMouseButton(0, false);
    Input::InjectKey("d", false);
}

TEST(Player, EveryDeathAnimationComesUpAndNoOther) {
    ArcherWorld w({.animator = true});
    w.world.Step();
    Animator* a = w.player->animator.Get();
    std::set<int> seen;
    // If the seven animations are equally likely, the chance that 120 deaths miss one of them is
    // below one in ten million.
    for (int i = 0; i < 120; ++i) {
        w.health->AddDamage(100);
        int set = 0;
        // Looks one number past each end of the expected 1 to 7, to catch a pick that is off by
        // one.
        for (int n = 0; n <= 8; ++n) {
            // Asks for the parameter first, since the numbers at the ends need not exist in the
            // animator.
            if (a->HasParameter(Animator::StringToHash("death" + std::to_string(n))) &&
                a->GetBool("death" + std::to_string(n))) {
                seen.insert(n);
                ++set;
                // Cleared, so that the next round counts only the trigger of its own death.
                a->ResetTrigger("death" + std::to_string(n));
            }
        }
        EXPECT_EQ(set, 1);
        // Brings him back to life without a stun, so the next strike kills again.
        w.health->Heal(100);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
}  // namespace bf::test

namespace bf::test {
namespace {

TEST(Player, AimingAndWalkingFramesAllocateNothing) {
    ArcherWorld w({.animator = true});
    w.world.Step();
    Input::InjectTouchDown(0, kLeft);
    Input::InjectTouchDown(1, kRight);
    w.world.Step(3);
    Input::InjectTouchMove(0, kLeft + Vector2(80, 0));
    for (int i = 0; i < 90; ++i) {  // warm up: every buffer at its size, every animator state met
        // The finger climbs a pixel a frame and drops back every seventh, so the aim keeps moving
        // without drifting away. The measured loop repeats the same motion, so it meets nothing
        // new.
        Input::InjectTouchMove(1, kRight + Vector2(0, static_cast<float>(i % 7)));
        w.world.Step();
    }
    // Counting starts here, after the warm-up, so buffers that grow once are not held against the
    // frames.
    CountAllocations count;
    for (int i = 0; i < 200; ++i) {
        Input::InjectTouchMove(1, kRight + Vector2(0, static_cast<float>(i % 7)));
        w.world.Step();
    }
    // Read before the fingers lift, so the work of a release is not part of the count.
    EXPECT_EQ(count.Count(), 0);
    Input::InjectTouchUp(1, kRight);
    Input::InjectTouchUp(0, kLeft);
    w.world.Step();
}

}  // namespace
}  // namespace bf::test
