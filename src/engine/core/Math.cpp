/*
 * Implements the longer scalar, vector and quaternion routines as free functions without shared
 * state. Degenerate input such as zero-length directions is caught by thresholds before any
 * division and gives a plain fallback, often zero or identity. Cosines are limited before acos,
 * since rounding can push them past 1 and give NaN. Most quaternion results pass through
 * Normalized, so rounding errors do not build up over repeated use.
 */
#include "engine/core/Math.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace bf {

namespace {

// Float to int without the undefined behaviour of out-of-range casts.
int ToIntSaturated(float v) {
    // NaN fails both comparisons below and would reach the cast, so it is handled first.
    if (std::isnan(v)) return 0;
    // This constant rounds to 2147483648 as a float; the next float below it, 2147483520, still
    // fits an int.
    if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

float WrapDegrees(double degrees) {
    // fmod keeps the sign of its input: -450 gives -90, which the next step turns into 270.
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    const float f = static_cast<float>(r);
    return f >= 360.0f ? 0.0f : f;  // 359.99999999 rounds up to 360 as a float
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // With no time passed, velocity is left as it was; the negated test also catches NaN.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Padé approximation of exp(-x): stable for any step.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance, not the velocity, caps the speed: a far target is treated as one only
    // maxChange away.
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float limitedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = limitedTarget + (change + temp) * decay;
    // True when the step passed the target from either side: going from 9 to 10 an output of 10.2
    // snaps to 10, and going from 1 to 0 an output of -0.1 snaps to 0. Clearing velocity stops it
    // from carrying on past the target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

int RoundToInt(float v) {
    if (!std::isfinite(v)) return ToIntSaturated(v);
    // Explicit halves-to-even, independent of the floating-point rounding mode.
    const float lower = std::floor(v);
    // Because floor goes down, frac is in [0, 1) for negative values too: -2.5 gives lower -3 and
    // frac 0.5, and as -3 is odd the result is -2.
    const float frac = v - lower;
    float r = lower;
    if (frac > 0.5f) {
        r = lower + 1.0f;
    } else if (frac == 0.5f) {
        r = std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
    }
    return ToIntSaturated(r);
}

int FloorToInt(float v) { return ToIntSaturated(std::floor(v)); }
int CeilToInt(float v) { return ToIntSaturated(std::ceil(v)); }

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float sqr = glm::dot(onNormal, onNormal);
    if (sqr < 1e-12f) return Vector3Zero;
    // Dividing by the squared length makes up for onNormal not being a unit vector.
    return onNormal * (glm::dot(v, onNormal) / sqr);
}

float Angle(const Vector3& from, const Vector3& to) {
    const float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denominator < 1e-15f) return 0.0f;
    const float cosine = Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float angle = Angle(from, to);
    // A zero dot product counts as positive, so exactly opposite directions give +180.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Slerp(const Vector3& from, const Vector3& to, float t) {
    t = Clamp01(t);
    const float lengthFrom = Magnitude(from);
    const float lengthTo = Magnitude(to);
    const float length = LerpUnclamped(lengthFrom, lengthTo, t);
    // A vector of almost no length has no direction to turn from, so blend in a straight line.
    if (lengthFrom < 1e-6f || lengthTo < 1e-6f) return LerpUnclamped(from, to, t);
    const Vector3 a = from / lengthFrom;
    const Vector3 b = to / lengthTo;
    const float cosine = Clamp(glm::dot(a, b), -1.0f, 1.0f);
    // For nearly parallel directions the cross product is too short to give a reliable axis.
    if (cosine > 0.9999f) return Normalized(LerpUnclamped(a, b, t)) * length;
    Vector3 axis = glm::cross(a, b);
    if (SqrMagnitude(axis) < 1e-12f) {
        // Opposite directions: any perpendicular axis is a shortest path.
        axis = glm::cross(std::fabs(a.x) < 0.9f ? Vector3Right : Vector3Up, a);
    }
    const float angle = std::acos(cosine) * t;
    return glm::angleAxis(angle, glm::normalize(axis)) * a * length;
}

Quaternion Euler(const Vector3& degrees) {
    const Vector3 r = degrees * Deg2Rad;
    const Quaternion qx = glm::angleAxis(r.x, Vector3Right);
    const Quaternion qy = glm::angleAxis(r.y, Vector3Up);
    const Quaternion qz = glm::angleAxis(r.z, Vector3Forward);
    return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& qIn) {
    const Quaternion q = Normalized(qIn);
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    // Matrix entries (row, column) of R = Ry * Rx * Rz.
    const double m02 = 2 * (x * z + w * y);
    const double m10 = 2 * (x * y + w * z);
    const double m11 = 1 - 2 * (x * x + z * z);
    const double m12 = 2 * (y * z - w * x);
    const double m22 = 1 - 2 * (x * x + y * y);
    const double m00 = 1 - 2 * (y * y + z * z);
    const double m20 = 2 * (x * z - w * y);
    // m10 and m11 are cos(x) times the sine and cosine of z, so this is |cos(x)|. Being
    // non-negative, it keeps ax within -90..90 degrees before wrapping.
    const double cosX = std::sqrt(m10 * m10 + m11 * m11);
    const double ax = std::atan2(-m12, cosX);
    double ay, az;
    if (cosX > 1e-6) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: z and y turn about the same axis; keep it all in y.
        ay = std::atan2(-m20, m00);
        az = 0;
    }
    constexpr double toDeg = 180.0 / 3.14159265358979323846;
    return Vector3(WrapDegrees(ax * toDeg), WrapDegrees(ay * toDeg), WrapDegrees(az * toDeg));
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const float length = Magnitude(axis);
    if (!(length > 1e-12f)) return QuaternionIdentity;
    return glm::angleAxis(degrees * Deg2Rad, axis / length);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const float length = Magnitude(forward);
    if (!(length > 1e-12f)) return QuaternionIdentity;
    const Vector3 f = forward / length;
    const Vector3 side = glm::cross(up, f);
    const float sideLength = Magnitude(side);
    // The side vector vanishes when up is zero or parallel to forward, leaving the roll undefined.
    if (!(sideLength > 1e-6f)) return FromToRotation(Vector3Forward, f);
    const Vector3 r = side / sideLength;
    const Vector3 u = glm::cross(f, r);
    // Columns are where +x, +y and +z end up.
    const glm::mat3 basis(r, u, f);
    return Normalized(glm::quat_cast(basis));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const float lengthFrom = Magnitude(from);
    const float lengthTo = Magnitude(to);
    if (!(lengthFrom > 1e-12f) || !(lengthTo > 1e-12f)) return QuaternionIdentity;
    const Vector3 a = from / lengthFrom;
    const Vector3 b = to / lengthTo;
    const float cosine = glm::dot(a, b);
    if (cosine >= 1.0f - 1e-6f) return QuaternionIdentity;
    // For opposite directions the cross product below vanishes and s nears zero, so make a half
    // turn about any perpendicular axis; the second choice serves when a lies along x.
    if (cosine <= -1.0f + 1e-6f) {
        Vector3 axis = glm::cross(Vector3Right, a);
        if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(Vector3Up, a);
        return glm::angleAxis(Pi, glm::normalize(axis));
    }
    const Vector3 c = glm::cross(a, b);
    // s is twice the cosine of the half angle, which avoids trigonometric calls. For a 90 degree
    // turn cosine is 0, s is about 1.414, and w and the axis part are both about 0.707.
    const float s = std::sqrt((1.0f + cosine) * 2.0f);
    return Normalized(Quaternion(s * 0.5f, c.x / s, c.y / s, c.z / s));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float cosine = glm::dot(a, b);
    // q and -q are the same rotation; flipping one makes the blend take the shorter way.
    if (cosine < 0.0f) {
        b = -b;
        cosine = -cosine;
    }
    // Here the sine below would be close to zero, so a straight blend replaces the division.
    if (cosine > 0.9995f) return Normalized(a + (b - a) * t);
    const float angle = std::acos(std::min(cosine, 1.0f));
    const float sine = std::sin(angle);
    const float wa = std::sin((1.0f - t) * angle) / sine;
    const float wb = std::sin(t * angle) / sine;
    return Normalized(a * wa + b * wb);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    const Quaternion target = glm::dot(a, b) < 0.0f ? -b : b;
    return Normalized(a + (target - a) * t);
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The share of the angle allowed in this step: 10 of 40 degrees gives t = 0.25. A negative
    // maxDegrees turns away from the target.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // The dot product is the cosine of half the rotation angle, hence the doubling below; fabs
    // treats q and -q as equal.
    const float cosine = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // Angles below about 0.16 degrees count as zero, which makes RotateTowards return its target
    // exactly.
    if (cosine > 0.999999f) return 0.0f;
    return std::acos(cosine) * 2.0f * Rad2Deg;
}

Quaternion Normalized(const Quaternion& q) {
    const float length = std::sqrt(glm::dot(q, q));
    if (!(length > 1e-12f)) return QuaternionIdentity;
    return q * (1.0f / length);
}

Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4 m = glm::mat4_cast(rotation);
    // Scaling the rotation's columns equals multiplying by a scale matrix on the right, so scale
    // applies before rotation.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.0f);
    return m;
}

}  // namespace bf
