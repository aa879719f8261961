/*
 * Checks curves made from keys, from the Linear, EaseInOut and Constant helpers and from JSON by
 * evaluating them at times with known results. Keys given out of order end up sorted by time.
 * Between two keys the curve follows a cubic set by their values and by the tangents that face
 * into the segment; outside the keys it holds the end values. JSON that cannot be used gives an
 * error text and leaves the target curve alone.
 */
#include "engine/core/AnimationCurve.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace bf {
namespace {

TEST(AnimationCurve, LinearCurveIsAStraightLineAndClamps) {
    const AnimationCurve curve = AnimationCurve::Linear(1, 10, 3, 20);
    // The line rises 10 over 2 units of time, or 5 per unit: at 1.5 that is 10 + 0.5 * 5 = 12.5.
    const struct { float t, v; } cases[] = {
        {1, 10}, {1.5f, 12.5f}, {2, 15}, {2.9f, 19.5f}, {3, 20},
        {-5, 10}, {0.999f, 10}, {3.001f, 20}, {100, 20},  // held before the first and after the last key
    };
    for (const auto& c : cases) EXPECT_NEAR(c.v, curve.Evaluate(c.t), 1e-4f) << "t=" << c.t;
    // NaN is neither before nor after a key; it gives the first key's value instead of spreading
    // into the result.
    EXPECT_EQ(10.0f, curve.Evaluate(NAN));
}

TEST(AnimationCurve, HermiteSegmentsPassThroughKeysWithTheirSlopes) {
    // The fields are time, value, in tangent and out tangent: {0, 0, 0, 4} leaves time 0 with
    // slope 4.
    AnimationCurve curve({{2, 1, 0, 0}, {0, 0, 0, 4}, {1, 3, -2, -2}});  // given out of order
    ASSERT_EQ(3, curve.KeyCount());
    for (const Keyframe& k : curve.Keys()) EXPECT_FLOAT_EQ(k.value, curve.Evaluate(k.time));
    // Slope at the keys matches the tangents (finite differences inside each segment).
    const float h = 1e-3f;
    EXPECT_NEAR(4.0f, (curve.Evaluate(h) - curve.Evaluate(0)) / h, 0.05f);
    // The key at 1 is probed from both sides: after it the out tangent sets the slope, before it
    // the in tangent. With h at 0.001 the curve's bend shifts these quotients by less than 0.01,
    // well within the 0.05 allowed.
    EXPECT_NEAR(-2.0f, (curve.Evaluate(1 + h) - curve.Evaluate(1)) / h, 0.05f);
    EXPECT_NEAR(-2.0f, (curve.Evaluate(1) - curve.Evaluate(1 - h)) / h, 0.05f);
    // Ease in-out: flat at both ends, half way in the middle.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(0.5f, ease.Evaluate(0.5f), 1e-6f);
    EXPECT_NEAR(0.104f, ease.Evaluate(0.2f), 1e-6f);  // 3t^2 - 2t^3
}

TEST(AnimationCurve, FewKeysAndSteps) {
    EXPECT_EQ(0.0f, AnimationCurve().Evaluate(3));
    AnimationCurve one;
    // AddKey returns the index of the new key, or -1 if it refuses it; the count of 2 below shows
    // that refused keys are not stored.
    EXPECT_EQ(0, one.AddKey(5, 7));
    EXPECT_EQ(7.0f, one.Evaluate(-100));
    EXPECT_EQ(7.0f, one.Evaluate(100));
    EXPECT_EQ(0, one.AddKey(1, 2));   // inserted before the existing key
    EXPECT_EQ(-1, one.AddKey(5, 9));  // a key at that time already exists
    EXPECT_EQ(-1, one.AddKey(NAN, 9));
    EXPECT_EQ(2, one.KeyCount());
    EXPECT_EQ(4.0f, AnimationCurve::Constant(0, 1, 4).Evaluate(0.3f));
    // An infinite out tangent makes a step: the value stays 1 up to the next key and is 5 from
    // there on.
    const AnimationCurve step({{0, 1, 0, INFINITY}, {1, 5, 0, 0}});
    EXPECT_EQ(1.0f, step.Evaluate(0.99f));
    EXPECT_EQ(5.0f, step.Evaluate(1));
}

TEST(AnimationCurve, LoadsBothJsonForms) {
    // Array keys are [time, value, inTangent, outTangent], the last two optional. The middle key's
    // in tangent is 5 here and left out in the object form, so the shared checks below do not
    // compare it.
    const auto arrays = nlohmann::json::parse(R"({"keys": [[1, 20, 5, 5], [0, 10, 0, 10], [2, 25]]})");
    const auto objects = nlohmann::json::parse(
        R"([{"time": 0, "value": 10, "inTangent": 0, "outTangent": 10}, {"time": 1, "value": 20, "outTangent": 5},
            {"time": 2, "value": 25}])");
    for (const auto& j : {arrays, objects}) {
        AnimationCurve curve;
        std::string error;
        ASSERT_TRUE(AnimationCurve::FromJson(j, curve, error)) << error;
        ASSERT_EQ(3, curve.KeyCount());
        EXPECT_EQ(0.0f, curve.Keys()[0].time);  // sorted
        EXPECT_EQ(10.0f, curve.Keys()[0].outTangent);
        EXPECT_EQ(5.0f, curve.Keys()[1].outTangent);
        EXPECT_EQ(0.0f, curve.Keys()[2].inTangent);  // tangents default to 0
        EXPECT_FLOAT_EQ(20.0f, curve.Evaluate(1));
    }
}

TEST(AnimationCurve, JsonErrorsNameTheProblem) {
    // Messages about a key start with its place: keys[1][1] when the list sits under "keys", [1]
    // when the list is the whole text. 1e300 is a valid JSON number but lies beyond a float's
    // range of about 3.4e38.
    const struct { const char* json; const char* message; } cases[] = {
        {R"({"keys": []})", "keys: no keys"},
        {R"([])", "curve: no keys"},
        {R"({"points": []})", "curve: missing \"keys\""},
        {R"({"keys": 3})", "keys: expected an array of keys"},
        {R"("linear")", "curve: expected an array of keys"},
        {R"({"keys": [[0, 1], [1, "two"]]})", "keys[1][1] (value): expected a number"},
        {R"({"keys": [[0]]})", "keys[0]: expected [time, value, inTangent, outTangent] with 2 to 4 numbers"},
        {R"([{"time": 0, "value": 1}, {"time": 1}])", "[1]: missing \"value\""},
        {R"([{"time": 0, "value": 1, "inTangent": null}])", "[0].inTangent: expected a number"},
        {R"([{"time": 0, "value": 1e300}])", "[0].value: number out of range"},
        {R"([[0, 1], [0, 2]])", "curve: two keys at time 0"},
        {R"([7])", "[0]: expected a key"},
    };
    for (const auto& c : cases) {
        AnimationCurve curve = AnimationCurve::Linear(0, 1, 1, 2);
        std::string error;
        EXPECT_FALSE(AnimationCurve::FromJson(nlohmann::json::parse(c.json), curve, error)) << c.json;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.json << " gave: " << error;
        EXPECT_EQ(2, curve.KeyCount()) << "a failed load leaves the curve as it was";
    }
}

}  // namespace
}  // namespace bf
