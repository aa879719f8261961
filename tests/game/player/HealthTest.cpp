/*
 * Checks how strikes, stun, healing and death act on the player's health, and how a hit drives the
 * low-health volume and the camera shake. Strikes go straight into AddDamage, while the stun, the
 * bump and the regeneration run out over stepped frames. Where a test counts events, Watch gathers
 * them in a Counts. The world starts with 5 health and runs 60 frames a second, which the frame
 * counts rely on.
 */
#include "game/player/Health.h"

#include <cmath>

#include <gtest/gtest.h>

#include "ArcherWorld.h"

namespace bf::test {
namespace {

struct Counts {
    int damaged = 0;
    int dead = 0;
    std::vector<float> healed;
};

// The handlers keep a reference to c, so it must stay alive for as long as strikes or heals can
// still raise events.
Counts& Watch(Health& h, Counts& c) {
    h.Damaged.Subscribe(&h, std::function<void(float)>([&c](float) { ++c.damaged; }));
    h.Dead.Subscribe(&h, std::function<void()>([&c] { ++c.dead; }));
    h.Healed.Subscribe(&h, std::function<void(float)>([&c](float v) { c.healed.push_back(v); }));
    return c;
}

TEST(Health, StrikesWhileStunnedAreIgnored) {
    ArcherWorld w;
    w.world.Step();
    Counts c;
    Watch(*w.health, c);
    w.health->AddDamage(1);
    w.health->AddDamage(1);  // the same frame: stunned
    EXPECT_FLOAT_EQ(w.health->currentHealth, 4);
    EXPECT_TRUE(w.health->Stunned());
    // 20 frames are a third of a second, still inside the stun; the 15 further on make about 0.58
    // seconds, which is past it.
    w.world.Step(20);
    w.health->AddDamage(1);
    EXPECT_FLOAT_EQ(w.health->currentHealth, 4);
    w.world.Step(15);  // more than half a second after the hit
    w.health->AddDamage(1);
    EXPECT_FLOAT_EQ(w.health->currentHealth, 3);
    EXPECT_EQ(c.damaged, 2);
    w.health->AddDamage(0);
    w.health->AddDamage(-2);
    EXPECT_FLOAT_EQ(w.health->currentHealth, 3);
}

TEST(Health, RegenerationEndsAStunTheNextFrame) {
    ArcherWorld w;
    w.health->regenSpeed = 0.1f;
    w.world.Step();
    w.health->AddDamage(1);
    EXPECT_TRUE(w.health->Stunned());
    w.world.Step();
    EXPECT_FALSE(w.health->Stunned());
    w.health->AddDamage(1);
    // 5 - 1 - 1 plus one frame of slow regeneration is barely above 3, which proves that the
    // second strike counted.
    EXPECT_LT(w.health->currentHealth, 3.1f);
}

TEST(Health, AHitOfTheRemainingHealthKillsOnce) {
    ArcherWorld w;
    w.world.Step();
    Counts c;
    Watch(*w.health, c);
    w.health->AddDamage(5);
    EXPECT_TRUE(w.health->IsDead());
    EXPECT_EQ(w.health->currentHealth, 0);
    w.world.Step(120);
    w.health->AddDamage(1);
    EXPECT_EQ(c.dead, 1);
    // A fatal strike raises Dead instead of Damaged.
    EXPECT_EQ(c.damaged, 0);
    w.health->Heal(1);  // a resurrection
    EXPECT_FALSE(w.health->Stunned());
    EXPECT_FLOAT_EQ(w.health->currentHealth, 1);
}

TEST(Health, HealRaisesOnlyWhatItAdded) {
    ArcherWorld w;
    w.world.Step();
    Counts c;
    Watch(*w.health, c);
    w.world.Step(40);
    w.health->AddDamage(2);
    w.health->Heal(10);
    ASSERT_EQ(c.healed.size(), 1u);
    // 5 - 2 leaves 3, so a heal of 10 is capped at the full 5 and reports the 2 it really added.
    EXPECT_FLOAT_EQ(c.healed[0], 2);
    w.health->AddDamage(1);  // no stun left: counts
    w.health->Heal(0);
    EXPECT_EQ(c.healed.size(), 1u);
    EXPECT_TRUE(w.health->Stunned());  // a heal of nothing keeps the stun
}

TEST(Health, LowHealthVolumeRisesWithEachHitAndPulsesBelowTheThreshold) {
    ArcherWorld w;
    w.health->ppTresholdNormalized = 0.6f;  // below 3 of 5
    w.health->hitTime = 0.25f;
    w.world.Step(2);
    EXPECT_EQ(w.volume->weight, 0);
    w.health->AddDamage(1);
    // The bump lasts 0.25 seconds, or 15 frames, so 8 frames are about its middle.
    w.world.Step(8);  // half-way through the bump
    EXPECT_GT(w.volume->weight, 0.3f);
    w.world.Step(30);
    EXPECT_EQ(w.volume->weight, 0);  // above the threshold, no bump running: exactly 0
    w.health->AddDamage(3);          // 1 left of 5
    w.world.Step(40);
    // 1 health against a threshold of 3 is a third of the way up, so the weight rests at two
    // thirds and swings around that by the amplitude.
    const float base = 1 - 1.0f / 3.0f;
    EXPECT_NEAR(w.volume->weight, base, w.health->amplitude + 1e-4f);
    EXPECT_GT(w.volume->weight, 0);
}

TEST(Health, WithoutItsVolumeStrikesStillCountAndTheStunEnds) {
    ArcherWorld w({.healthVolume = false});
    w.world.Step();
    EXPECT_FALSE(w.health->Enabled());
    EXPECT_FLOAT_EQ(w.health->currentHealth, 5);  // filled up even without a first frame
    w.health->AddDamage(1);
    // The component has switched itself off, yet the stun must still run out, or the next strike
    // would be ignored.
    w.world.Step(40);
    EXPECT_FALSE(w.health->Stunned());
    w.health->AddDamage(1);
    EXPECT_FLOAT_EQ(w.health->currentHealth, 3);
    w.world.Step(40);
    EXPECT_TRUE(w.world.Log().Errors().empty());
}

TEST(Health, ZeroHitTimeIsABumpOverAtOnce) {
    ArcherWorld w;
    w.health->hitTime = 0;
    w.world.Step();
    w.health->AddDamage(1);
    w.world.Step(3);
    // With a duration of zero, a progress of elapsed over total could turn into NaN, which would
    // then spread into the weight.
    EXPECT_TRUE(std::isfinite(w.volume->weight));
    EXPECT_NEAR(w.volume->weight, 0, 1e-5f);
    EXPECT_EQ(w.followCamera->Combined().radius, 0);  // the shake stopped too
}

TEST(Health, ZeroThresholdKeepsTheEffectOff) {
    ArcherWorld w;
    w.health->ppTresholdNormalized = 0;
    w.health->hitTime = 0;
    w.world.Step();
    // Leaves 1 of 5, which would show the effect under any ordinary threshold.
    w.health->AddDamage(4);
    w.world.Step(5);
    EXPECT_EQ(w.volume->weight, 0);
}

TEST(Health, AHitShakesTheCameraForItsBump) {
    ArcherWorld w;
    w.health->shakeRadius = 0.3f;
    w.health->shakeSpeed = 10;
    w.health->hitTime = 0.2f;
    w.world.Step();
    w.health->AddDamage(1);
    // The request reaches the camera inside AddDamage; the camera itself moves only in the next
    // step.
    EXPECT_FLOAT_EQ(w.followCamera->Combined().radius, 0.3f);
    w.world.Step();
    EXPECT_GT(Magnitude(w.followCamera->currentShakeOffset), 0);
    // The bump lasts 0.2 seconds, or 12 frames, so it has ended by now and withdrawn its request.
    w.world.Step(15);
    EXPECT_EQ(w.followCamera->Combined().radius, 0);
    w.world.Step();
    EXPECT_EQ(w.followCamera->currentShakeOffset, Vector3(0));
}

}  // namespace
}  // namespace bf::test
