#pragma once
// A clip: keyed translation, rotation and scale per bone (named by its path below the model's
// root), a length, loop or clamp, and events at times that call methods on the animated object.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace bf {

enum class KeyInterpolation { Step, Linear, CubicSpline };

// The argument an event carries, as its data gives it.
enum class EventArgKind : uint8_t { None, String, Int, Float };

// Calls `function` on the behaviours of the animator's object when playback passes `time`. An
// event with an argument reaches the methods of that name that take one of its kind (an int
// also fits a bool: int != 0); an event without one reaches those without a parameter.
struct AnimationEvent {
    float time = 0;  // seconds into the clip
    std::string function;
    std::string stringArg;
    int intArg = 0;
    float floatArg = 0;
    EventArgKind arg = EventArgKind::None;
};

// Keys of one property. Linear rotation keys are interpolated spherically the short way round;
// cubic-spline keys carry an in and an out tangent per key (glTF's layout).
namespace detail {
inline Vector3 FinishSample(const Vector3& v) { return v; }
inline Quaternion FinishSample(const Quaternion& q) { return Normalized(q); }
}  // namespace detail

template <class V>
struct Track {
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    std::vector<float> times;  // ascending
    std::vector<V> values;
    std::vector<V> inTangents, outTangents;  // cubic spline only

    bool Empty() const { return times.empty(); }
    void Add(float time, const V& value) {
        times.push_back(time);
        values.push_back(value);
    }
    // Value at `time` (seconds); held at the first and last key outside them.
    V Sample(float time) const { return detail::FinishSample(SampleForBlend(time)); }
    // The same, but rotations between close keys may be a little short of unit length: blends
    // that add several samples normalize once at the end.
    V SampleForBlend(float time) const;
    // Notes whether the keys are evenly spaced (as sampled clips are), so that Sample finds its
    // key without a search. Keys added afterwards are still found, by searching.
    void Prepare();

    float keyStep = 0;        // seconds between keys when even, else 0
    size_t preparedKeys = 0;  // key count when Prepare ran
};

using Vector3Track = Track<Vector3>;
using QuaternionTrack = Track<Quaternion>;

struct BoneCurves {
    std::string path;  // "Hips/Spine/Chest" below the model's root; "" is the root itself
    std::string name;  // last part of the path
    Vector3Track position;
    QuaternionTrack rotation;
    Vector3Track scale;
};

class AnimationClip {
public:
    AnimationClip() = default;
    explicit AnimationClip(std::string clipName) : name(std::move(clipName)) {}

    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<BoneCurves> bones;
    std::vector<AnimationEvent> events;  // ascending time (SortEvents keeps them so)

    // The curves of a bone by path, added when missing.
    BoneCurves& Bone(std::string_view path);
    const BoneCurves* FindBone(std::string_view path) const;
    void AddEvent(AnimationEvent event);
    void SortEvents();
    // Length = last key time when no length was given.
    void FitLength();
    // Readies every track for sampling (see Track::Prepare); loaders call it once.
    void Prepare();

    // Clip time of `time` seconds of playback: wrapped when looping, held at the ends otherwise.
    float WrapTime(double time) const;
};

}  // namespace bf
