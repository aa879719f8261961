/*
 * Stores keyed bone curves and samples them at a time. Loaders fill the tracks through Bone, may
 * derive the length with FitLength, and then call Prepare, which lets evenly spaced tracks find
 * their key by division. At playback WrapTime maps running time into the clip and each track
 * blends the two keys around it.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace bf {
namespace {

Vector3 Interpolate(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
// Spherical, the short way round. Keys less than about 16 degrees apart (sampled clips) are
// blended linearly and normalized: that strays from the arc by under 0.005 degrees and spares
// four trigonometric calls per bone and frame.
Quaternion Interpolate(const Quaternion& a, const Quaternion& bIn, float t) {
    const float cosine = glm::dot(a, bIn);
    // q and -q are the same rotation; flipping one when the dot product is negative makes the
    // blend take the shorter arc.
    const Quaternion b = cosine < 0 ? -bIn : bIn;
    if (std::fabs(cosine) > 0.99f) return a + (b - a) * t;
    return SlerpUnclamped(a, b, t);
}

}  // namespace

template <class V>
V Track<V>::SampleForBlend(float time) const {
    if (times.empty()) return V{};
    // These two returns leave a time strictly between the first and last key, so the code below
    // has a key on both sides.
    if (time <= times.front() || times.size() == 1) return values.front();
    if (time >= times.back()) return values.back();
    size_t prev;
    if (keyStep > 0 && preparedKeys == times.size()) {
        // With keys at 0, 0.5, 1 and 1.5, time 1.2 gives 2.4 and so key 2. The cap at size - 2
        // keeps the next key in range, and the two loops correct a guess that rounding put one key
        // off.
        prev = std::min(static_cast<size_t>((time - times.front()) / keyStep), times.size() - 2);
        while (prev > 0 && times[prev] > time) --prev;
        while (prev + 2 < times.size() && times[prev + 1] <= time) ++prev;
    } else {
        // upper_bound finds the first key after the time, so the one before it is the last key at
        // or before the time.
        prev = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    }
    const size_t next = prev + 1;
    const float span = times[next] - times[prev];
    // Two keys at the same time have no span to divide by.
    const float s = span > 0 ? (time - times[prev]) / span : 0.0f;
    switch (interpolation) {
        case KeyInterpolation::Step:
            return values[prev];
        case KeyInterpolation::Linear:
            return Interpolate(values[prev], values[next], s);
        case KeyInterpolation::CubicSpline: {
            if (outTangents.size() != values.size() || inTangents.size() != values.size())
                return Interpolate(values[prev], values[next], s);
            const float s2 = s * s, s3 = s2 * s;
            // Cubic Hermite: s = 0 gives the previous value and s = 1 the next. Tangents are per
            // second, hence the factor span.
            const V result = values[prev] * (2 * s3 - 3 * s2 + 1) + outTangents[prev] * (span * (s3 - 2 * s2 + s)) +
                             values[next] * (-2 * s3 + 3 * s2) + inTangents[next] * (span * (s3 - s2));
            return result;
        }
    }
    return values[prev];
}

template <class V>
void Track<V>::Prepare() {
    keyStep = 0;
    preparedKeys = times.size();
    if (times.size() < 3) return;
    const float step = (times.back() - times.front()) / static_cast<float>(times.size() - 1);
    // Written as a negation so that a NaN step is refused as well.
    if (!(step > 0)) return;
    for (size_t i = 1; i < times.size(); ++i)
        if (std::fabs(times[i] - (times.front() + step * static_cast<float>(i))) > step * 1e-3f) return;
    keyStep = step;
}

// Track's longer methods are defined in this file, so another value type needs its own line here.
template struct Track<Vector3>;
template struct Track<Quaternion>;

BoneCurves& AnimationClip::Bone(std::string_view path) {
    for (BoneCurves& b : bones)
        if (b.path == path) return b;
    // Adding may move the vector, so references returned earlier do not outlast this call.
    BoneCurves& b = bones.emplace_back();
    b.path = std::string(path);
    const size_t slash = b.path.rfind('/');
    b.name = slash == std::string::npos ? b.path : b.path.substr(slash + 1);
    return b;
}

const BoneCurves* AnimationClip::FindBone(std::string_view path) const {
    for (const BoneCurves& b : bones)
        if (b.path == path) return &b;
    return nullptr;
}

void AnimationClip::AddEvent(AnimationEvent event) {
    events.push_back(std::move(event));
    SortEvents();
}

void AnimationClip::SortEvents() {
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void AnimationClip::FitLength() {
    if (length > 0) return;
    for (const BoneCurves& b : bones) {
        if (!b.position.Empty()) length = std::max(length, b.position.times.back());
        if (!b.rotation.Empty()) length = std::max(length, b.rotation.times.back());
        if (!b.scale.Empty()) length = std::max(length, b.scale.times.back());
    }
}

void AnimationClip::Prepare() {
    for (BoneCurves& b : bones) {
        b.position.Prepare();
        b.rotation.Prepare();
        b.scale.Prepare();
    }
}

float AnimationClip::WrapTime(double time) const {
    if (!(length > 0)) return 0.0f;
    if (loop) {
        // With length 2, time 5 gives 5 - 2 * 2 = 1, and time -0.5 gives 1.5 because floor rounds
        // down. The clamp catches rounding at the ends.
        const double wrapped = time - std::floor(time / length) * length;
        return static_cast<float>(std::clamp(wrapped, 0.0, static_cast<double>(length)));
    }
    return static_cast<float>(std::clamp(time, 0.0, static_cast<double>(length)));
}

}  // namespace bf
