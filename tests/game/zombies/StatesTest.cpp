/*
 * Runs zombies against a target dummy and checks how their states follow one another: walking up,
 * attacking, eating a dead target, crawling, and standing still once the goal is complete.
 * Distance to the target and whether it is dead pick the state. The attack itself is driven by its
 * clip, whose events deal the blow and report the end, so the frames must be stepped for a blow to
 * land.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ZombieWorld.h"
#include "game/missions/GoalKills.h"
#include "game/zombies/AttackState.h"
#include "game/zombies/EatState.h"
#include "game/zombies/FlinchState.h"
#include "game/zombies/LimpState.h"
#include "game/zombies/ToPlayerState.h"

namespace bf {
namespace {

// False also when the zombie has no current state, since the cast of a null pointer gives null.
template <class S>
bool In(const Enemy& e) {
    return dynamic_cast<S*>(e.CurrentState()) != nullptr;
}

TEST(ZombieStates, WalksUpAndStrikesOnTheClipsBlow) {
    test::World world(test::GameOptions());
    test::BuildGround(world);
    test::TargetDummy& dummy = test::BuildTarget(world);
    Enemy& e = test::BuildZombie(world, {.position = {0, 0, 3}});
    EXPECT_TRUE(e.GetComponent<PlayerWall>()->Enabled());
    // Outside an attack the blow event does nothing.
    e.DelegateDamage();
    EXPECT_TRUE(dummy.blows.empty());
    bool attacked = false;
    // Ends with the first blow; the 8 s are only a cap. Walking from z = 3 to the attack distance
    // of 1 at 0.7 a second takes about 3 s.
    for (int i = 0; i < 60 * 8 && dummy.blows.empty(); ++i) {
        world.Step();
        attacked = attacked || In<AttackState>(e);
    }
    EXPECT_TRUE(attacked);
    ASSERT_FALSE(dummy.blows.empty());  // dealt by the attack clip's "Attack" event
    EXPECT_NEAR(e.position().z, 1.0f, 0.1f);  // stopped at its attack distance
    world.StepSeconds(1.5);
    EXPECT_TRUE(world.Log().Errors().empty());
}

TEST(ZombieStates, AnAttackEndsOnlyWithAnAttackTag) {
    test::World world(test::GameOptions());
    test::BuildTarget(world);
    Enemy& e = test::BuildZombie(world, {.position = {0, 0, 0.8f}});
    world.Step(2);
    ASSERT_TRUE(In<AttackState>(e));
    e.SpecialAnimationOver("wake_spine");
    EXPECT_TRUE(In<AttackState>(e));
    EXPECT_TRUE(world.Log().Contains("Attack state receive non-attack AnimationOver message"));
    // Any other tag is logged and ignored, as above. This one ends the attack within the call,
    // without a frame in between.
    e.SpecialAnimationOver("attack_2");
    EXPECT_TRUE(In<ToPlayerState>(e));
}

TEST(ZombieStates, ADeadTargetIsEatenFromCloseBy) {
    test::World world(test::GameOptions());
    test::BuildGround(world);
    test::TargetDummy& dummy = test::BuildTarget(world);
    dummy.dead = true;
    Enemy& e = test::BuildZombie(world, {.position = {0, 0, 2}});
    world.StepSeconds(6);
    EXPECT_TRUE(In<EatState>(e));
    EXPECT_TRUE(e.GetAnimator()->GetBool("eat"));
    // To eat it goes on almost to the target itself, well inside the distance of 1 at which it
    // would stop to strike.
    EXPECT_LE(std::abs(e.position().z), 0.12f);
    EXPECT_FALSE(e.GetComponent<PlayerWall>()->Enabled());
}

TEST(ZombieStates, OnceTheGoalIsCompleteTheyStandStill) {
    test::World world(test::GameOptions());
    GoalBase& goal = world.Create("goal").AddComponent<GoalKills>();
    // One kill is enough, so the AddValue below completes the goal before the zombie exists.
    goal._targetValue = 1;
    goal.AddValue(GoalType::Kills, 1);
    test::BuildTarget(world);
    // Near enough to strike at once if the goal were still open, so neither attacking nor moving
    // shows that the goal holds it.
    Enemy& e = test::BuildZombie(world, {.position = {0, 0, 0.8f}});
    world.StepSeconds(2);
    EXPECT_TRUE(In<ToPlayerState>(e));
    EXPECT_NEAR(e.position().z, 0.8f, 1e-3f);
}

TEST(ZombieStates, ATargetRightToTheSideIsApproachedAlongX) {
    test::World world(test::GameOptions());
    test::BuildTarget(world, {-6, 0, 0});
    Enemy& e = test::BuildZombie(world, {.position = {0, 0, 0}});
    world.StepSeconds(3);
    // Read only after 3 s, because z may still change while the zombie is turning.
    const float z = e.position().z;
    world.StepSeconds(2);
    EXPECT_LT(e.position().x, -0.5f);
    EXPECT_NEAR(e.position().z, z, 1e-3f);  // once turned it heads purely along x
    EXPECT_GT(std::abs(e.GetTransform().Forward().x), 0.999f);
}

TEST(ZombieStates, WalkingSpeedIsWrittenPerUnitOfScale) {
    test::World world(test::GameOptions());
    test::BuildTarget(world, {0, 0, -30});
    Enemy& e = test::BuildZombie(world, {.position = {0, 0, 0}});
    e.GetTransform().SetLocalScale({2, 2, 2});
    world.StepSeconds(3);
    // At scale 2 the animator gets half the speed: a lameSpeed of 0.7 is written as 0.35.
    EXPECT_NEAR(e.GetAnimator()->GetFloat("speed"), e.lameSpeed / 2, 1e-4f);
}

TEST(ZombieStates, ACrawlerWithinReachStaysPutForGood) {
    test::World world(test::GameOptions());
    test::BuildGround(world);
    test::BuildTarget(world);
    // Health of 10 survives both leg hits, and 0.9 is already within reach of the target.
    Enemy& e = test::BuildZombie(world, {.maxHealth = 10, .position = {0, 0, 0.9f}});
    world.Step();
    e.AddDamage(test::BoneCollider(e.GetTransform(), "RightLowerLeg"));
    e.AddDamage(test::BoneCollider(e.GetTransform(), "LeftLowerLeg"));
    ASSERT_TRUE(In<LimpState>(e));
    world.StepSeconds(6);
    // Neither the nearness nor the time takes it out of LimpState, where a walking zombie would be
    // attacking.
    EXPECT_TRUE(In<LimpState>(e));
    EXPECT_FALSE(e.GetComponent<PlayerWall>()->Enabled());
}

}  // namespace
}  // namespace bf
