/*
 * Checks the experience crystals from spawn to collection and the bubbles that rise and fade. A
 * crystal is thrown, falls and bounces until its time to collect is up, then flies to the archer's
 * hips and hands its point to Xp. Spawning goes through Xp, whose fields set the force, times and
 * speeds, so the tests set those before they spawn.
 */
#include "game/missions/XPParticle.h"

#include <gtest/gtest.h>

#include "MissionsWorld.h"
#include "alloc/AllocationCounter.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/PoolManager.h"
#include "game/missions/GoalKills.h"

namespace bf::test {
namespace {

// At a hundred frames per second a step count reads as hundredths of a second: Step(80) is 0.8 s.
constexpr float kFrame = 1.0f / 100.0f;

struct CrystalFixture : MissionsWorld {
    CrystalFixture() : MissionsWorld(kFrame), xp(MakeXp()) {
        xp.force = 5;
        xp.timeToCollect = 1;
        xp.collectSpeed = 10;
    }
    Xp& xp;
};

TEST(XPParticle, ThrownUpAndAlongTheLevelOnly) {
    CrystalFixture f;
    f.xp.SpawnXpCrystal({0, 1, 0}, 40);
    const auto crystals = FindAll<XPParticle>();
    ASSERT_EQ(crystals.size(), 40u);
    for (const XPParticle* c : crystals) {
        // The level runs along z and y, so a sideways x component would carry crystals off the
        // play plane. Directions vary, but the speed is xp.force, 5.
        EXPECT_EQ(c->velocity.x, 0);
        EXPECT_GE(c->velocity.y, 0);
        EXPECT_NEAR(glm::length(c->velocity), 5, 1e-4f);
        EXPECT_EQ(c->currentTimeToCollect, 0);
    }
}

// Straight up: it bounces at its radius with half its speed, then flies to the hips at the
// collect speed and adds its point there.
TEST(XPParticle, BouncesThenFliesToTheHipsAndCounts) {
    CrystalFixture f;
    f.MakeArcher({0, 0, 6});  // hips at (0, 1, 6)
    f.xp.SpawnXpCrystal({0, 0.5f, 0}, 1);
    XPParticle& c = *FindAll<XPParticle>()[0];
    // Replaces the thrown velocity, whose direction isn't fixed, so that the path is vertical and
    // can be predicted.
    c.velocity = {0, 2, 0};
    const float g = -Physics::Gravity().y;
    bool bounced = false;
    // 99 frames are 0.99 s, just short of timeToCollect, so the bounce has to come before the
    // flight begins.
    for (int i = 0; i < 99 && !bounced; ++i) {
        const float vy = c.velocity.y;
        f.world.Step();
        if (vy < 0 && c.velocity.y > 0) {
            bounced = true;
            EXPECT_FLOAT_EQ(c.GetTransform().Position().y, c.pseudoColliderRadius);
            // Gravity is added to the fall first, then the sum is turned round and halved; vy is
            // the speed from before that frame.
            EXPECT_NEAR(c.velocity.y, 0.5f * (-vy + g * kFrame), 1e-4f);
        }
    }
    EXPECT_TRUE(bounced);
    EXPECT_EQ(c.GetTransform().Position().z, 0);
    while (c.currentTimeToCollect + kFrame < f.xp.timeToCollect) f.world.Step();
    f.world.Step();  // the first frame of the flight
    const Vector3 before = c.GetTransform().Position();
    f.world.Step();
    EXPECT_NEAR(glm::length(c.GetTransform().Position() - before), 10 * kFrame, 1e-3f);
    // At 0.1 units a frame, 80 frames cover 8 units, more than the roughly 6 to the hips.
    f.world.Step(80);
    EXPECT_FALSE(c.Owner().ActiveSelf());
    EXPECT_EQ(f.xp.Value(), 1);
}

TEST(XPParticle, CrystalsInFlightAfterCompletionAddNothing) {
    CrystalFixture f;
    GoalBase& goal = f.world.Create("Goal").AddComponent<GoalKills>();
    f.MakeArcher({0, 0, 2});
    f.world.Step();
    f.xp.SpawnXpCrystal({0, 1, 0}, 5);
    goal.MissionCompleted.Invoke();
    f.world.Step(300);
    // Passing true takes in inactive crystals; without them the loop would have nothing to check
    // once they are gone.
    for (const XPParticle* c : FindAll<XPParticle>(true)) EXPECT_FALSE(c->Owner().ActiveSelf());
    EXPECT_EQ(f.xp.Value(), 0);
}

// Crystals in flight and a drifting coin cost no heap allocation per frame.
TEST(XPParticle, FlightAllocatesNothing) {
    CrystalFixture f;
    f.MakeArcher({0, 0, 30});
    // Longer than the 80 frames stepped below, so no crystal is collected while allocations are
    // counted.
    f.xp.timeToCollect = 5;
    f.xp.SpawnXpCrystal({0, 1, 0}, 30);
    f.world.Step(20);  // trails filled
    test::CountAllocations count;
    f.world.Step(60);
    EXPECT_EQ(count.Count(), 0);
}

TEST(XpBubble, RisesGrowsFadesAndGoesBackToThePool) {
    CrystalFixture f;
    f.xp.bubbleTime = 0.5f;
    f.xp.bubbleEndScale = 2;
    f.xp.bubbleUpApmlitude = 1;
    f.xp.SpawnBubble({3, 1, 4}, Color(1, 0, 0, 1), BubbleType::PercentFive);
    auto renderers = FindAll<SpriteRenderer>();
    ASSERT_EQ(renderers.size(), 1u);
    SpriteRenderer& r = *renderers[0];
    Transform& root = *r.GetTransform().Parent();
    const Vector3 start = root.Position();
    EXPECT_EQ(start.x, 0);  // no camera: it starts on the play plane
    // 26 of 50 frames is about half the life: half the rise of 1, half the alpha, and a scale
    // midway from 1 to 2.
    f.world.Step(26);
    EXPECT_NEAR(root.Position().y, start.y + 0.5f, 0.03f);
    EXPECT_NEAR(r.color.a, 0.5f, 0.03f);
    EXPECT_NEAR(root.LocalScale().x, 1.5f, 0.03f);
    f.world.Step(30);
    EXPECT_FALSE(root.Owner().ActiveSelf());
}

// A progress computed as elapsed over total would divide by zero here, so alpha and position are
// checked for NaN.
TEST(XpBubble, AZeroTimeEndsAtOnce) {
    CrystalFixture f;
    f.xp.bubbleTime = 0;
    f.xp.SpawnBubble({0, 1, 0}, Color::white, BubbleType::One);
    SpriteRenderer& r = *FindAll<SpriteRenderer>()[0];
    f.world.Step(3);
    EXPECT_FALSE(r.Owner().ActiveInHierarchy());
    EXPECT_FALSE(std::isnan(r.color.a));
    EXPECT_FALSE(std::isnan(r.GetTransform().Parent()->Position().y));
}

}  // namespace
}  // namespace bf::test
