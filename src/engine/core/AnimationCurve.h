#pragma once
// A value over time drawn by keys, as designers tune falloffs, ramps and easing in data.
// Between two keys the curve is a cubic Hermite segment shaped by the first key's outTangent and
// the second key's inTangent (slopes in value per unit of time).
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace bf {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key; an infinite tangent holds the value (a step)
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Value at time t: the first key's value before it, the last key's after it, a constant for
    // one key, 0 for no keys. Does not allocate.
    float Evaluate(float t) const;
    // Inserts a key in time order and returns its index; -1 (and nothing added) when a key
    // already sits at that time or the key is not finite.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    const std::vector<Keyframe>& Keys() const { return keys; }
    // Replaces all keys (sorted by time).
    void SetKeys(std::vector<Keyframe> newKeys);
    int KeyCount() const { return static_cast<int>(keys.size()); }

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // v from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float v);
    // Smooth start and stop from (t0, v0) to (t1, v1) (zero tangents).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // Reads {"keys": [[t, v, inTangent, outTangent], ...]} or [{"time", "value", "inTangent",
    // "outTangent"}, ...] (tangents optional, 0 by default; in the array form t and v are
    // required). Keys out of order are sorted. On failure returns false, leaves out unchanged and
    // puts in error what is wrong and where (e.g. "keys[2].value: expected a number").
    static bool FromJson(const nlohmann::json& j, AnimationCurve& out, std::string& error);

private:
    std::vector<Keyframe> keys;
};

}  // namespace bf
