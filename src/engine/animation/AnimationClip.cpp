#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace bf {
namespace {

Vector3 Interpolate(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Quaternion Interpolate(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, t); }

Vector3 Finish(const Vector3& v) { return v; }
Quaternion Finish(const Quaternion& q) { return Normalized(q); }

}  // namespace

template <class V>
V Track<V>::Sample(float time) const {
    if (times.empty()) return V{};
    if (time <= times.front() || times.size() == 1) return values.front();
    if (time >= times.back()) return values.back();
    const size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const size_t prev = next - 1;
    const float span = times[next] - times[prev];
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
            const V result = values[prev] * (2 * s3 - 3 * s2 + 1) + outTangents[prev] * (span * (s3 - 2 * s2 + s)) +
                             values[next] * (-2 * s3 + 3 * s2) + inTangents[next] * (span * (s3 - s2));
            return Finish(result);
        }
    }
    return values[prev];
}

template struct Track<Vector3>;
template struct Track<Quaternion>;

BoneCurves& AnimationClip::Bone(std::string_view path) {
    for (BoneCurves& b : bones)
        if (b.path == path) return b;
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

float AnimationClip::WrapTime(double time) const {
    if (!(length > 0)) return 0.0f;
    if (loop) {
        const double wrapped = time - std::floor(time / length) * length;
        return static_cast<float>(std::clamp(wrapped, 0.0, static_cast<double>(length)));
    }
    return static_cast<float>(std::clamp(time, 0.0, static_cast<double>(length)));
}

}  // namespace bf
