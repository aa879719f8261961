/*
 * Checks how the follow camera merges shake requests and how it moves towards its place by the
 * hips. Each sender owns one entry that a later call overwrites, and the merged radius and speed
 * drive a positional jitter on top of the smoothed position.
 */
#include "game/player/CameraBehaviour.h"

#include <gtest/gtest.h>

#include "ArcherWorld.h"

namespace bf::test {
namespace {

TEST(CameraBehaviour, SendersCombineIntoTheLargestRadiusAtTheFastestSpeed) {
    ArcherWorld w;
    CameraBehaviour& c = *w.followCamera;
    // Only the addresses of these variables matter: they tell the senders apart.
    int a = 0;
    int b = 0;
    int idle = 0;
    EXPECT_EQ(c.Combined().radius, 0);
    c.SetShakeScreen(0, 0, &idle);
    c.SetShakeScreen(0.2f, 10, &a);
    c.SetShakeScreen(0.5f, 4, &b);
    EXPECT_FLOAT_EQ(c.Combined().radius, 0.5f);
    // Radius and speed are picked separately: 0.5 comes from b and 10 from a.
    EXPECT_FLOAT_EQ(c.Combined().speed, 10);
    c.SetShakeScreen(0, 0, &a);  // overwrites a's entry; b alone is left
    EXPECT_FLOAT_EQ(c.Combined().radius, 0.5f);
    EXPECT_FLOAT_EQ(c.Combined().speed, 4);
    c.SetShakeScreen(0, 0, &b);
    EXPECT_EQ(c.Combined().radius, 0);
    EXPECT_EQ(c.Combined().speed, 0);
}

TEST(CameraBehaviour, FollowsTheHipsSmoothlyWithoutJitter) {
    ArcherWorld w;
    w.followCamera->linearSpeed = 2;
    w.world.Step();
    w.player->GetTransform().SetPosition({0, 0, 5});
    w.world.Step();
    const float z1 = w.followCamera->GetTransform().Position().z;
    EXPECT_GT(z1, 0);
    // The hips jumped 5 ahead, and a single frame at this speed may cover only a small part of
    // that.
    EXPECT_LT(z1, 1);
    w.world.Step(300);
    const Vector3 expected = Player::HipsPosition() + w.followCamera->offset;
    EXPECT_NEAR(Distance(w.followCamera->GetTransform().Position(), expected), 0, 1e-3f);
    EXPECT_NEAR(Dot(w.followCamera->GetTransform().Forward(), Normalized(Player::HipsPosition() - expected)), 1, 1e-4f);
}

TEST(CameraBehaviour, FastEnoughSitsExactlyAtTheOffsetAndJittersOnlyInPosition) {
    ArcherWorld w;
    // At this speed the smoothing arrives within one frame, so the position can be compared
    // exactly.
    w.followCamera->linearSpeed = 1000;
    w.followCamera->angularSpeed = 1000;
    w.world.Step();
    int sender = 0;
    w.followCamera->SetShakeScreen(0.4f, 5, &sender);
    w.world.Step();  // the first target is picked at once
    const Vector3 jitter = w.followCamera->currentShakeOffset;
    EXPECT_GT(Magnitude(jitter), 0);
    EXPECT_LE(Magnitude(w.followCamera->targetShakeOffset), 0.4f + 1e-5f);
    const Vector3 rest = Player::HipsPosition() + w.followCamera->offset;
    // The jitter is simply added to the resting place.
    EXPECT_NEAR(Distance(w.followCamera->GetTransform().Position(), rest + jitter), 0, 1e-4f);
    w.followCamera->SetShakeScreen(0, 0, &sender);
    w.world.Step();
    EXPECT_EQ(w.followCamera->currentShakeOffset, Vector3(0));
    EXPECT_NEAR(Distance(w.followCamera->GetTransform().Position(), rest), 0, 1e-4f);
}

}  // namespace
}  // namespace bf::test
