/*
 * Pins down the scalar, vector, quaternion and matrix helpers and the noise function, largely with
 * values that can be worked out by hand. Together the cases fix the conventions: +x right, +y up,
 * +z forward, angles in degrees, positive yaw turning forward towards right, and Euler angles
 * applied z, then x, then y. Quaternions are checked through QuatEquals, angles or the vectors
 * they turn, because q and -q are the same rotation. Degenerate input such as zero vectors, empty
 * ranges, NaN and opposite directions is mixed in with the ordinary cases.
 */
#include "engine/core/Math.h"
#include "engine/core/PerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bf {
namespace {

void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-5f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance) << "x";
    EXPECT_NEAR(expected.y, actual.y, tolerance) << "y";
    EXPECT_NEAR(expected.z, actual.z, tolerance) << "z";
}

bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

TEST(MathScalar, RoundToIntRoundsHalvesToEven) {
    // Halves go to the even neighbour, so 0.5 gives 0 and 1.5 gives 2. 0.49999997f catches
    // rounding by floor(x + 0.5), where the float sum becomes 1. Values beyond int give its limits
    // and NaN gives 0; a plain cast would be undefined there.
    const struct { float in; int out; } cases[] = {
        {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},
        {0.49999997f, 0}, {-0.49999997f, 0}, {2.6f, 3}, {-2.6f, -3}, {7.0f, 7},
        {1e20f, 2147483647}, {-1e20f, -2147483647 - 1}, {NAN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, RoundToInt(c.in)) << c.in;
    EXPECT_EQ(-2, FloorToInt(-1.5f));
    EXPECT_EQ(-1, CeilToInt(-1.5f));
    EXPECT_EQ(0, FloorToInt(NAN));
}

TEST(MathScalar, InterpolationAndStepping) {
    EXPECT_FLOAT_EQ(10.0f, Lerp(0, 10, 2));
    EXPECT_FLOAT_EQ(20.0f, LerpUnclamped(0, 10, 2));
    EXPECT_FLOAT_EQ(0.25f, InverseLerp(2, 6, 3));
    EXPECT_FLOAT_EQ(1.0f, InverseLerp(2, 6, 9));
    EXPECT_FLOAT_EQ(0.75f, InverseLerp(6, 2, 3));  // reversed range
    EXPECT_FLOAT_EQ(0.0f, InverseLerp(4, 4, 4));   // empty range, no division by zero
    EXPECT_FLOAT_EQ(1.5f, MoveTowards(1, 5, 0.5f));
    EXPECT_FLOAT_EQ(5.0f, MoveTowards(4.8f, 5, 0.5f));  // never past the target
    EXPECT_FLOAT_EQ(-1.0f, MoveTowards(0, -3, 1));
    EXPECT_FLOAT_EQ(0.5f, Repeat(2.5f, 1));
    // Wraps upwards: -0.25 - floor(-0.25) * 1 = 0.75, where fmod would give -0.25.
    EXPECT_FLOAT_EQ(0.75f, Repeat(-0.25f, 1));
    EXPECT_FLOAT_EQ(0.0f, Repeat(3, 0));
    // Up to 1 and back down: 1.5 is 0.5 past the top. At 2.25 a full cycle of 2 is over and 0.25
    // of the next has gone.
    EXPECT_FLOAT_EQ(0.5f, PingPong(1.5f, 1));
    EXPECT_FLOAT_EQ(0.25f, PingPong(2.25f, 1));
    EXPECT_EQ(1.0f, Sign(0.0f));
    EXPECT_EQ(-1.0f, Sign(-0.001f));
}

TEST(MathScalar, AnglesTakeTheShortWayRound) {
    // A half turn comes out as +180, not -180, whichever way it's written: 0 to 540 gives 540 -
    // 360 = 180.
    const struct { float from, to, delta; } cases[] = {
        {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, 540, 180}, {-90, 90, 180}, {720, 45, 45},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.delta, DeltaAngle(c.from, c.to), 1e-4f) << c.from << "->" << c.to;
    EXPECT_NEAR(360.0f, MoveTowardsAngle(350, 10, 10), 1e-4f);  // not wrapped back to 0
    EXPECT_NEAR(10.0f, MoveTowardsAngle(350, 10, 30), 1e-4f);  // reached, returned as given
    EXPECT_NEAR(360.0f, LerpAngle(350, 10, 0.5f), 1e-4f);
}

TEST(MathScalar, SmoothDampSettlesWithoutOvershoot) {
    float velocity = 0;
    float value = 0;
    float highest = 0;
    // 200 steps of 0.02 make 4 seconds, over 13 times the smoothing time of 0.3. `velocity`
    // carries the motion from call to call, so it's set back to 0 before each unrelated motion
    // below.
    for (int i = 0; i < 200; ++i) {
        value = SmoothDamp(value, 10, velocity, 0.3f, 0.02f);
        highest = std::fmax(highest, value);
    }
    EXPECT_NEAR(10.0f, value, 1e-3f);
    EXPECT_LE(highest, 10.0f);
    velocity = 0;
    EXPECT_FLOAT_EQ(3.0f, SmoothDamp(3, 10, velocity, 0.3f, 0.0f));  // a paused frame changes nothing
    velocity = 0;
    const float limited = SmoothDamp(0, 100, velocity, 1, 0.1f, 1);  // at most 1 unit per second
    EXPECT_LE(limited, 0.1f + 1e-4f);
}

TEST(MathScalar, Approximately) {
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance grows with the values: 0.5 passes at a million, while 0.0001 is too much at 1.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(1.0f, 1.0001f));
    EXPECT_TRUE(Approximately(0.0f, 0.0f));
}

TEST(MathVector, HandValues) {
    // v - 2 * dot(v, n) * n with dot = -1 gives (1, -1 + 2, 0).
    ExpectNear({1, 1, 0}, Reflect({1, -1, 0}, Vector3Up));
    ExpectNear({-2, 3, 0}, Reflect({2, 3, 0}, Vector3Right));
    ExpectNear({0, 0, 3}, Project({2, 5, 3}, {0, 0, 7}));
    ExpectNear({2, 5, 0}, ProjectOnPlane({2, 5, 3}, {0, 0, -2}));
    ExpectNear(Vector3Zero, Project({2, 5, 3}, Vector3Zero));
    ExpectNear(Vector3Zero, Normalized(Vector3Zero));
    ExpectNear({0.6f, 0.8f, 0}, Normalized(Vector3{3, 4, 0}));
    ExpectNear({1, 0, 0.5f}, MoveTowards(Vector3Zero, {2, 0, 1}, Magnitude(Vector3{2, 0, 1}) / 2));
    ExpectNear({2, 0, 1}, MoveTowards(Vector3Zero, {2, 0, 1}, 10));
    ExpectNear({3, 0, 0}, ClampMagnitude(Vector3{6, 0, 0}, 3));
    ExpectNear({2, 6, 12}, Scale(Vector3{1, 2, 3}, Vector3{2, 3, 4}));
    EXPECT_FLOAT_EQ(5.0f, Distance(Vector2{1, 1}, Vector2{4, 5}));
    ExpectNear(Vector3Up, Cross(Vector3Forward, Vector3Right));
}

TEST(MathVector, AnglesAndSignedAngles) {
    EXPECT_NEAR(90.0f, Angle(Vector3Forward, Vector3Right), 1e-4f);
    EXPECT_NEAR(180.0f, Angle(Vector3Forward, Vector3Back), 1e-4f);
    EXPECT_NEAR(45.0f, Angle(Vector3{1, 0, 1}, Vector3{5, 0, 0}), 1e-4f);
    EXPECT_EQ(0.0f, Angle(Vector3Zero, Vector3Up));
    const struct { Vector3 from, to, axis; float degrees; } cases[] = {
        {Vector3Forward, Vector3Right, Vector3Up, 90},     // turning right about +y is positive
        {Vector3Forward, Vector3Left, Vector3Up, -90},
        {Vector3Forward, Vector3Right, Vector3Down, -90},  // seen from below it is the other way
        {Vector3Right, Vector3Up, Vector3Forward, 90},
        {{0, 0, 1}, {1, 0, -1}, Vector3Up, 135},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.degrees, SignedAngle(c.from, c.to, c.axis), 1e-3f);
}

TEST(MathVector, SlerpTurnsAndBlendsLength) {
    // Length blends linearly, (1 + 4) / 2 = 2.5, shared equally by x and z at 45 degrees: 2.5 /
    // sqrt(2) each.
    const float leg = 2.5f / std::sqrt(2.0f);  // half way: 45 degrees, length between 1 and 4
    ExpectNear({leg, 0, leg}, Slerp(Vector3Forward, Vector3{4, 0, 0}, 0.5f));
    ExpectNear({0, 0, 1}, Slerp(Vector3Forward, Vector3Right, -1));
    const Vector3 half = Slerp(Vector3Forward, Vector3Back, 0.5f);  // opposite: any perpendicular
    EXPECT_NEAR(1.0f, Magnitude(half), 1e-5f);
    EXPECT_NEAR(0.0f, half.z, 1e-5f);
}

TEST(MathQuaternion, AngleAxisTurnsForwardOntoRight) {
    ExpectNear(Vector3Right, AngleAxis(90, Vector3Up) * Vector3Forward);
    ExpectNear(Vector3Down, AngleAxis(90, Vector3Right) * Vector3Forward);
    ExpectNear(Vector3Up, AngleAxis(90, Vector3{0, 0, 5}) * Vector3Right);  // axis of any length
    EXPECT_TRUE(QuatEquals(QuaternionIdentity, AngleAxis(30, Vector3Zero)));
}

TEST(MathQuaternion, EulerAppliesZThenXThenY) {
    // The order shows in where a basis vector lands. {90, 90, 0} on forward: z does nothing, x
    // turns it down, and y leaves down where it is.
    const struct { Vector3 euler, in, out; } cases[] = {
        {{90, 90, 0}, Vector3Forward, Vector3Down},
        {{90, 90, 0}, Vector3Right, Vector3Back},  // x first would give +y
        {{0, 90, 90}, Vector3Right, Vector3Up},    // y first would give -z
        {{0, 90, 0}, Vector3Forward, Vector3Right},
        {{0, 0, 90}, Vector3Right, Vector3Up},
        {{-90, 0, 0}, Vector3Forward, Vector3Up},
        {{0, 180, 0}, Vector3Right, Vector3Left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(c.out, Euler(c.euler) * c.in);
    }
    EXPECT_TRUE(QuatEquals(Euler(10, 20, 30), Euler(Vector3{10, 20, 30})));
}

TEST(MathQuaternion, EulerAnglesRoundTrip) {
    // Written as the decomposition returns them, 0 to 360 with x within 90 degrees of level, so
    // the same triple comes back.
    const Vector3 table[] = {
        {0, 0, 0}, {10, 20, 30}, {45, 0, 0}, {0, 45, 0}, {0, 0, 45}, {300, 200, 100},
        {89, 10, 10}, {271, 350, 5}, {30, 359, 181}, {0, 180, 0},
    };
    for (const Vector3& e : table) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Vector3 back = EulerAngles(Euler(e));
        // Near 359 neighbouring floats are already about 3e-5 apart, so the default 1e-5 would be
        // too tight.
        ExpectNear(e, back, 2e-3f);
    }
    // Angles outside the canonical ranges come back as a different triple of the same rotation.
    const Vector3 gimbal[] = {{90, 30, 40}, {-90, 10, 0}, {120, 30, 0}, {-30, -30, -30}, {180, 0, 0}};
    // At x = 90 or -90, y and z turn about the same line, so many triples mean one rotation.
    // That's why the loop compares ranges and rotations, not the numbers.
    for (const Vector3& e : gimbal) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Vector3 back = EulerAngles(Euler(e));
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        EXPECT_TRUE(QuatEquals(Euler(e), Euler(back)));
    }
}

TEST(MathQuaternion, LookRotation) {
    const struct { Vector3 forward, up; } cases[] = {
        {Vector3Forward, Vector3Up}, {Vector3Right, Vector3Up}, {Vector3Left, Vector3Up},
        {Vector3Back, Vector3Up}, {{1, 2, 3}, Vector3Up}, {Vector3Forward, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        const Quaternion q = LookRotation(c.forward, c.up);
        ExpectNear(Normalized(c.forward), q * Vector3Forward);
        // +x stays level: perpendicular to the requested up.
        EXPECT_NEAR(0.0f, Dot(q * Vector3Right, c.up), 1e-5f);
        // Rules out the upside-down solution, which would also keep +x level.
        EXPECT_GT(Dot(q * Vector3Up, c.up), 0.0f);
    }
    EXPECT_TRUE(QuatEquals(QuaternionIdentity, LookRotation(Vector3Forward)));
    EXPECT_TRUE(QuatEquals(AngleAxis(90, Vector3Up), LookRotation(Vector3Right)));
    EXPECT_TRUE(QuatEquals(AngleAxis(-90, Vector3Up), LookRotation(Vector3Left)));
    EXPECT_TRUE(QuatEquals(QuaternionIdentity, LookRotation(Vector3Zero)));
    // Looking along the up vector leaves right undefined, since their cross product is zero. The
    // result must still be finite and turn forward onto the requested direction; its roll isn't
    // checked.
    for (const Vector3& f : {Vector3Up, Vector3Down, Vector3{0, 3, 0}}) {
        const Quaternion q = LookRotation(f, Vector3Up);
        ASSERT_TRUE(IsFinite(q));
        ExpectNear(Normalized(f), q * Vector3Forward);
    }
}

TEST(MathQuaternion, FromToRotation) {
    // For opposite vectors any perpendicular axis will do, so the loop checks where `from` lands
    // instead of expecting one quaternion. Lengths are ignored: forward to 3 * forward is no turn.
    const struct { Vector3 from, to; } cases[] = {
        {Vector3Forward, Vector3Right}, {Vector3Up, {1, 1, 1}}, {Vector3Right, Vector3Left},
        {Vector3Up, Vector3Down}, {Vector3Forward, Vector3Forward * 3.0f},
    };
    for (const auto& c : cases) {
        const Quaternion q = FromToRotation(c.from, c.to);
        ASSERT_TRUE(IsFinite(q));
        ExpectNear(Normalized(c.to), q * Normalized(c.from));
    }
    EXPECT_TRUE(QuatEquals(QuaternionIdentity, FromToRotation(Vector3Zero, Vector3Up)));
}

TEST(MathQuaternion, SlerpIsClampedAndTakesShortestPath) {
    const Quaternion a = QuaternionIdentity;
    const Quaternion b = AngleAxis(90, Vector3Up);
    EXPECT_TRUE(QuatEquals(Slerp(a, b, 1), Slerp(a, b, 2)));
    EXPECT_TRUE(QuatEquals(a, Slerp(a, b, -1)));
    EXPECT_TRUE(QuatEquals(AngleAxis(45, Vector3Up), Slerp(a, b, 0.5f)));
    EXPECT_TRUE(QuatEquals(AngleAxis(135, Vector3Up), SlerpUnclamped(a, b, 1.5f)));
    // -b is the same rotation; the path must still be the 45-degree one.
    EXPECT_TRUE(QuatEquals(AngleAxis(45, Vector3Up), Slerp(a, -b, 0.5f)));
    EXPECT_TRUE(QuatEquals(AngleAxis(45, Vector3Up), Lerp(a, -b, 0.5f)));
    // A plain blend of two different unit quaternions is shorter than 1, so Lerp has to normalise.
    EXPECT_NEAR(1.0f, std::sqrt(Dot(Lerp(a, b, 0.3f), Lerp(a, b, 0.3f))), 1e-6f);
    // Equal ends have an angle of zero, where the usual slerp formula divides by sin(0).
    EXPECT_TRUE(QuatEquals(b, Slerp(b, b, 0.5f)));
}

TEST(MathQuaternion, RotateTowardsNeverOvershoots) {
    const Quaternion from = QuaternionIdentity;
    const Quaternion to = AngleAxis(100, Vector3Right);
    EXPECT_NEAR(30.0f, Angle(from, RotateTowards(from, to, 30)), 1e-3f);
    EXPECT_NEAR(70.0f, Angle(to, RotateTowards(from, to, 30)), 1e-3f);
    EXPECT_TRUE(QuatEquals(to, RotateTowards(from, to, 500)));
    Quaternion q = from;
    // 14 steps of 7 reach 98, the 15th is cut to the remaining 2, and the last five must stay put.
    for (int i = 0; i < 20; ++i) q = RotateTowards(q, to, 7);
    EXPECT_TRUE(QuatEquals(to, q));
}

TEST(MathQuaternion, AngleDotInverseAndTolerance) {
    EXPECT_NEAR(90.0f, Angle(QuaternionIdentity, AngleAxis(90, Vector3Up)), 1e-3f);
    EXPECT_NEAR(170.0f, Angle(AngleAxis(-85, Vector3Up), AngleAxis(85, Vector3Up)), 1e-3f);
    EXPECT_NEAR(20.0f, Angle(AngleAxis(-170, Vector3Up), AngleAxis(170, Vector3Up)), 1e-3f);  // short way
    EXPECT_EQ(0.0f, Angle(AngleAxis(30, Vector3Up), -AngleAxis(30, Vector3Up)));
    const Quaternion q = Euler(10, 20, 30);
    EXPECT_TRUE(QuatEquals(QuaternionIdentity, q * Inverse(q)));
    ExpectNear({1, 2, 3}, Inverse(q) * (q * Vector3{1, 2, 3}));
    // The tolerance: 0.1 degree apart is equal, 0.2 is not (|dot| = cos(angle / 2)).
    EXPECT_TRUE(QuatEquals(q, q * AngleAxis(0.1f, Vector3Up)));
    EXPECT_FALSE(QuatEquals(q, q * AngleAxis(0.2f, Vector3Up)));
    EXPECT_TRUE(QuatEquals(QuaternionIdentity, Normalized(Quaternion(0, 0, 0, 0))));
}

TEST(MathMatrix, TrsAppliesScaleThenRotationThenTranslation) {
    const Matrix4 m = TRS({1, 2, 3}, AngleAxis(90, Vector3Up), {2, 2, 2});
    // With w = 1, (0, 0, 1) scales to (0, 0, 2), turns to (2, 0, 0) and moves to (3, 2, 3).
    const Vector4 p = m * Vector4(0, 0, 1, 1);
    ExpectNear({3, 2, 3}, Vector3(p));
}

TEST(PerlinNoise, StaysInRangeIsContinuousAndRepeats) {
    float lowest = 1, highest = 0;
    // Walks diagonally, x from -50 to about 98 and y from 20 to about -65, so negative cells are
    // covered too.
    for (int i = 0; i < 4000; ++i) {
        const float x = -50.0f + i * 0.0371f;
        const float y = 20.0f - i * 0.0213f;
        const float n = PerlinNoise(x, y);
        ASSERT_GE(n, 0.0f);
        ASSERT_LE(n, 1.0f);
        lowest = std::fmin(lowest, n);
        highest = std::fmax(highest, n);
        // Small steps give small changes, across cell borders too.
        ASSERT_NEAR(n, PerlinNoise(x + 1e-3f, y), 1e-2f);
        ASSERT_NEAR(n, PerlinNoise(x, y - 1e-3f), 1e-2f);
    }
    EXPECT_LT(lowest, 0.3f);  // varied, not flat
    EXPECT_GT(highest, 0.7f);
    EXPECT_EQ(PerlinNoise(3.7f, -1.2f), PerlinNoise(3.7f, -1.2f));
    EXPECT_EQ(0.5f, PerlinNoise(4, -7));  // lattice points sit at the middle
    EXPECT_NEAR(PerlinNoise(0.999999f, 2.5f), PerlinNoise(1.0f, 2.5f), 1e-4f);
    // Compares the two sides of the border at 0; rounding towards zero instead of down would put
    // -1e-6 in the wrong cell.
    EXPECT_NEAR(PerlinNoise(-1e-6f, 2.5f), PerlinNoise(0.0f, 2.5f), 1e-4f);
    for (float big : {1e9f, -3e38f, NAN, INFINITY}) {
        const float n = PerlinNoise(big, 0.5f);
        // A NaN result fails as well, since comparisons with NaN are false.
        EXPECT_TRUE(n >= 0.0f && n <= 1.0f) << big;
    }
}

}  // namespace
}  // namespace bf
