/*
 * Builds keyframed curves and samples them. Everything rests on the keys being in time order,
 * which each way of filling a curve keeps up: SetKeys sorts, AddKey inserts at the sorted place,
 * and FromJson sorts a local list before storing it. Evaluate can then find its segment by binary
 * search. FromJson touches the caller's curve only after the last check has passed.
 */
#include "engine/core/AnimationCurve.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace bf {

namespace {

// Compares times alone, so keys at the same time count as equivalent whatever their values.
bool EarlierThan(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Tangents are not tested, because an infinite one is legitimate: Evaluate takes it as a step.
bool IsFinite(const Keyframe& k) { return std::isfinite(k.time) && std::isfinite(k.value); }

// Stores one number of a key; JSON numbers beyond float range are refused, not turned to inf.
bool StoreNumber(const nlohmann::json& v, const std::string& where, float& out, std::string& error) {
    if (!v.is_number()) {
        error = where + ": expected a number";
        return false;
    }
    const float f = v.get<float>();
    if (!std::isfinite(f)) {
        error = where + ": number out of range";
        return false;
    }
    out = f;
    return true;
}

// The two arrays run in parallel: index i both names the field in an error and picks where its
// number goes. A field that is not given keeps what key already held, so the caller passes a
// default key.
bool ReadKey(const nlohmann::json& item, const std::string& where, Keyframe& key, std::string& error) {
    static constexpr const char* kFields[] = {"time", "value", "inTangent", "outTangent"};
    float* targets[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
    if (item.is_array()) {
        // The upper limit also keeps i inside the two four-entry arrays. [1, 5] sets time and
        // value and leaves both tangents at 0.
        if (item.size() < 2 || item.size() > 4) {
            error = where + ": expected [time, value, inTangent, outTangent] with 2 to 4 numbers";
            return false;
        }
        for (size_t i = 0; i < item.size(); ++i) {
            const std::string at = where + "[" + std::to_string(i) + "] (" + kFields[i] + ")";
            if (!StoreNumber(item[i], at, *targets[i], error)) return false;
        }
        return true;
    }
    if (item.is_object()) {
        for (int i = 0; i < 4; ++i) {
            const auto it = item.find(kFields[i]);
            if (it == item.end()) {
                if (i >= 2) continue;  // tangents are optional
                error = where + ": missing \"" + kFields[i] + "\"";
                return false;
            }
            if (!StoreNumber(*it, where + "." + kFields[i], *targets[i], error)) return false;
        }
        return true;
    }
    error = where + ": expected a key ([time, value, ...] or {\"time\": .., \"value\": ..})";
    return false;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> newKeys) { SetKeys(std::move(newKeys)); }

// Keys sharing a time are kept here, in the order given. Between the end keys they make a jump:
// with times 0, 1, 1, 2, Evaluate(1) starts from the second key at 1.
void AnimationCurve::SetKeys(std::vector<Keyframe> newKeys) {
    keys = std::move(newKeys);
    std::stable_sort(keys.begin(), keys.end(), EarlierThan);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!IsFinite(key)) return -1;
    // The first key not earlier than the new one is both the insertion point and the only place
    // where an equal time needs looking for. Adding 1.5 to times 0, 1, 2 finds the key at 2 and
    // returns index 2.
    const auto at = std::lower_bound(keys.begin(), keys.end(), key, EarlierThan);
    if (at != keys.end() && at->time == key.time) return -1;
    // Taken before the insert, which invalidates the iterator.
    const auto index = at - keys.begin();
    keys.insert(at, key);
    return static_cast<int>(index);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (!(t > keys.front().time)) return keys.front().value;  // NaN lands here too
    if (t >= keys.back().time) return keys.back().value;
    // First key later than t; t lies in [prev.time, next.time).
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float time, const Keyframe& k) { return time < k.time; });
    // The two end tests leave t strictly between the first and last times, so next is neither
    // begin nor end and next - 1 exists.
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float dt = b.time - a.time;
    if (!(dt > 0.0f)) return b.value;
    // The step holds until t reaches b.time. Without this exit, an infinite tangent times a zero
    // weight would give NaN at s = 0.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite weights. At s = 0.5 they are 0.5, 0.125, 0.5 and -0.125. Tangents are slopes per
    // unit of time while s runs over 0..1, hence the factor dt on both.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With both tangents equal to the chord's slope the cubic becomes a straight line. Equal times
    // get slope 0 instead of a division by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

bool AnimationCurve::FromJson(const nlohmann::json& j, AnimationCurve& out, std::string& error) {
    const nlohmann::json* list = &j;
    std::string where;  // JSON path of the key list, empty at the root
    if (j.is_object()) {
        const auto it = j.find("keys");
        if (it == j.end()) {
            error = "curve: missing \"keys\"";
            return false;
        }
        list = &*it;
        where = "keys";
    }
    const std::string name = where.empty() ? std::string("curve") : where;
    if (!list->is_array()) {
        error = name + ": expected an array of keys";
        return false;
    }
    // An empty list is an error in data, although a curve without keys can be evaluated.
    if (list->empty()) {
        error = name + ": no keys";
        return false;
    }
    std::vector<Keyframe> read;
    read.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        // A fresh key each round, so omitted tangents are 0 and not those of the key before.
        Keyframe key;
        if (!ReadKey((*list)[i], where + "[" + std::to_string(i) + "]", key, error)) return false;
        read.push_back(key);
    }
    // Sorting first puts equal times side by side, so one pass over neighbours finds any
    // duplicate.
    std::stable_sort(read.begin(), read.end(), EarlierThan);
    for (size_t i = 1; i < read.size(); ++i) {
        if (read[i].time == read[i - 1].time) {
            error = name + ": two keys at time " + std::to_string(read[i].time);
            return false;
        }
    }
    out.keys = std::move(read);
    return true;
}

}  // namespace bf
