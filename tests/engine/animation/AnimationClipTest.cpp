#include <gtest/gtest.h>

#include "engine/animation/AnimationClip.h"

namespace bf {
namespace {

TEST(AnimationClip, PositionKeysInterpolateLinearlyAndHoldOutside) {
    Vector3Track t;
    t.Add(1, Vector3(0, 0, 0));
    t.Add(3, Vector3(4, -2, 8));
    struct Case {
        float time;
        Vector3 expected;
    };
    for (const Case& c : {Case{0, {0, 0, 0}}, Case{1.5f, {1, -0.5f, 2}}, Case{2.5f, {3, -1.5f, 6}}, Case{9, {4, -2, 8}}}) {
        const Vector3 v = t.Sample(c.time);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.time;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.time;
        EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << c.time;
    }
    t.interpolation = KeyInterpolation::Step;
    EXPECT_EQ(t.Sample(2.9f), Vector3(0, 0, 0));
}

TEST(AnimationClip, RotationKeysSlerpTheShortWayRound) {
    QuaternionTrack t;
    t.Add(0, QuaternionIdentity);
    // The same 90 degree turn about y, stored with the opposite sign: still the short way.
    t.Add(1, -AngleAxis(90, Vector3Up));
    const Quaternion quarter = t.Sample(0.5f);
    EXPECT_NEAR(Angle(quarter, AngleAxis(45, Vector3Up)), 0, 0.01f);
    // 60 degrees of 90 after two thirds: slerp keeps a constant angular speed.
    EXPECT_NEAR(Angle(t.Sample(2.0f / 3.0f), AngleAxis(60, Vector3Up)), 0, 0.01f);
    EXPECT_NEAR(glm::length(t.Sample(0.3f)), 1, 1e-5f);
}

TEST(AnimationClip, CubicSplineKeysUseTheirTangents) {
    Vector3Track t;
    t.interpolation = KeyInterpolation::CubicSpline;
    t.Add(0, Vector3(0));
    t.Add(2, Vector3(2, 0, 0));
    t.inTangents = {Vector3(0), Vector3(0)};
    t.outTangents = {Vector3(0), Vector3(0)};
    // Flat tangents: eased, so a quarter of the way in time is less than a quarter in value.
    EXPECT_NEAR(t.Sample(1).x, 1, 1e-5f);
    EXPECT_NEAR(t.Sample(0.5f).x, 2 * (3 * 0.0625f - 2 * 0.015625f), 1e-5f);
}

TEST(AnimationClip, WrapTimeLoopsOrClamps) {
    AnimationClip clip("walk");
    clip.length = 1.5f;
    clip.loop = true;
    EXPECT_NEAR(clip.WrapTime(2.0), 0.5f, 1e-6f);
    EXPECT_NEAR(clip.WrapTime(-0.5), 1.0f, 1e-6f);
    clip.loop = false;
    EXPECT_FLOAT_EQ(clip.WrapTime(2.0), 1.5f);
    EXPECT_FLOAT_EQ(clip.WrapTime(-1.0), 0.0f);
}

}  // namespace
}  // namespace bf
