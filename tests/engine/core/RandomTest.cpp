/*
 * Checks the random number code on two levels: the static Random calls, which share one global
 * state, and RandomStream objects, which carry their own. Tests on the global state seed or
 * restore it before they compare draws. The others build a stream from a fixed seed, so even the
 * statistical bounds give the same result on every run.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace bf {
namespace {

// Reseeds the global generator, then mixes the three kinds of draw so that one comparison covers
// them all. A count of 100 gives 300 floats; the integers stay below 1000, so turning them into
// floats loses nothing.
std::vector<float> Draw(uint32_t seed, int count) {
    Random::InitState(seed);
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(Random::Value());
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        out.push_back(Random::Range(-5.0f, 5.0f));
    }
    return out;
}

TEST(Random, SameSeedRepeatsExactly) {
    EXPECT_EQ(Draw(42, 100), Draw(42, 100));
    EXPECT_NE(Draw(42, 100), Draw(43, 100));
    EXPECT_NE(Draw(0, 100), Draw(1, 100));  // seed 0 is a seed like any other
}

TEST(Random, SequenceIsPinnedAcrossPlatforms) {
    // Worked out apart from this code, from the generator's definition. A change here means
    // every seeded run plays out differently.
    RandomStream one(1);
    for (uint32_t expected : {0x9190299eu, 0xc1017b27u, 0xe3af522fu}) EXPECT_EQ(expected, one.NextU32());
    RandomStream other(2024);
    EXPECT_FLOAT_EQ(0.5634308457f, other.Value());
    EXPECT_EQ(697, other.Range(0, 1000));
}

TEST(Random, StateCanBeSavedAndRestored) {
    Random::InitState(7);
    Random::Value();
    // Saved after one draw, so the restore has to bring back a point inside the sequence and not
    // just the seed.
    const RandomStream::State saved = Random::GetState();
    const float a = Random::Value();
    const int b = Random::Range(0, 100);
    Random::SetState(saved);
    EXPECT_EQ(a, Random::Value());
    EXPECT_EQ(b, Random::Range(0, 100));
    Random::SetState({0, 0, 0, 0});  // a stuck state is refused
    EXPECT_NE(Random::Value(), Random::Value());
}

TEST(Random, IntRangeExcludesMaxAndCoversEveryValue) {
    RandomStream stream(3);
    int counts[5] = {};
    for (int i = 0; i < 10000; ++i) {
        const int v = stream.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        // Shifts -2..2 to the indices 0..4. The asserts above stop the test before a stray value
        // could index outside the array.
        ++counts[v + 2];
    }
    // 10000 draws over 5 values give 2000 each on average; the margin is 10 percent.
    for (int c : counts) EXPECT_NEAR(2000, c, 200);
    // When max is not above min, the integer overload returns min: (9, 2) gives 9.
    const struct { int min, max, out; } degenerate[] = {{4, 4, 4}, {9, 2, 9}, {-1, -5, -1}};
    for (const auto& d : degenerate) EXPECT_EQ(d.out, stream.Range(d.min, d.max));
    EXPECT_EQ(6, stream.Range(6, 7));
    for (int i = 0; i < 1000; ++i) {
        const int v = stream.Range(INT32_MIN, INT32_MAX);  // the widest span must not overflow
        ASSERT_LT(v, INT32_MAX);
    }
}

TEST(Random, FloatRangeIsInclusiveAndValueSpansUnitInterval) {
    RandomStream stream(11);
    // Each extreme starts at the opposite end of the interval, so the first draw replaces it.
    float lowest = 1, highest = 0, sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = stream.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        sum += v;
        const float r = stream.Range(2.5f, 3.0f);
        ASSERT_GE(r, 2.5f);
        ASSERT_LE(r, 3.0f);
        // Unlike the integer overload, the float one accepts swapped bounds and still draws
        // between them.
        const float reversed = stream.Range(1.0f, -1.0f);
        ASSERT_GE(reversed, -1.0f);
        ASSERT_LE(reversed, 1.0f);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_NEAR(0.5f, sum / 20000, 0.01f);
    EXPECT_EQ(4.0f, stream.Range(4.0f, 4.0f));
}

TEST(Random, GeometricDraws) {
    RandomStream stream(5);
    Vector3 meanOnSphere{0};
    for (int i = 0; i < 5000; ++i) {
        ASSERT_LE(SqrMagnitude(stream.InsideUnitSphere()), 1.0f);
        ASSERT_LE(SqrMagnitude(stream.InsideUnitCircle()), 1.0f);
        const Vector3 d = stream.OnUnitSphere();
        ASSERT_NEAR(1.0f, Magnitude(d), 1e-5f);
        meanOnSphere += d;
        const Quaternion q = stream.Rotation();
        ASSERT_NEAR(1.0f, std::sqrt(Dot(q, q)), 1e-5f);
    }
    // The mean of 5000 independent unit vectors has a length of about 1/sqrt(5000), or 0.014, so
    // 0.05 leaves room for chance but not for a bias.
    EXPECT_LT(Magnitude(meanOnSphere / 5000.0f), 0.05f);  // no favoured direction
}

}  // namespace
}  // namespace bf
