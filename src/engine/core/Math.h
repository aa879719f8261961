#pragma once
// The vector, quaternion and matrix types the game's rules are written in (GLM underneath).
// Axes are left-handed as the game's data assumes: +x right, +y up, +z forward. Numerically the
// rotations are GLM's own: AngleAxis(+90, +y) turns +z onto +x. Angles in this API are degrees.
//
// Rotating a vector: `q * v` (GLM). Combining rotations: `a * b` applies b first, then a.
// Beware: glm::quat's constructor takes (w, x, y, z).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>

namespace bf {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// ---- constants

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
// Smallest positive float: `x > Epsilon` reads as "x is positive at all".
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

inline constexpr Vector3 Vector3Zero{0, 0, 0};
inline constexpr Vector3 Vector3One{1, 1, 1};
inline constexpr Vector3 Vector3Up{0, 1, 0};
inline constexpr Vector3 Vector3Down{0, -1, 0};
inline constexpr Vector3 Vector3Left{-1, 0, 0};
inline constexpr Vector3 Vector3Right{1, 0, 0};
inline constexpr Vector3 Vector3Forward{0, 0, 1};
inline constexpr Vector3 Vector3Back{0, 0, -1};
inline constexpr Vector2 Vector2Zero{0, 0};
inline constexpr Vector2 Vector2One{1, 1};
inline constexpr Quaternion QuaternionIdentity{1, 0, 0, 0};  // (w, x, y, z)

// ---- scalars

// v limited to [lo, hi].
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// v limited to [0, 1].
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// a + (b - a) * t with t limited to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// a + (b - a) * t, t unlimited.
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v lies between a and b as 0..1 (limited); 0 when a == b.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// current moved towards target by at most maxDelta, never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
    const float diff = target - current;
    if (std::fabs(diff) <= maxDelta) return target;
    return current + (diff > 0 ? maxDelta : -maxDelta);
}
// t wrapped into [0, length); 0 when length is 0.
inline float Repeat(float t, float length) {
    if (!(length != 0)) return 0.0f;
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// t bounced back and forth between 0 and length.
inline float PingPong(float t, float length) {
    const float r = Repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}
// Shortest signed difference target - current in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}
// Angle current turned towards target by at most maxDelta degrees, the short way round; the
// result continues from current and is not wrapped (MoveTowardsAngle(350, 10, 10) = 360).
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}
// Lerp between angles in degrees the short way round (t limited to [0, 1]); not wrapped.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
// Critically damped approach of current to target in about smoothTime seconds; velocity is the
// caller's state between calls. Never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
// True when a and b differ by less than a millionth of the larger (or 8 * Epsilon near zero).
inline bool Approximately(float a, float b) {
    const float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, Epsilon * 8.0f);
}
// 1 for v >= 0 (zero included), -1 otherwise.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// Nearest int, halves to the even one (2.5 -> 2); limited to the int range, NaN -> 0.
int RoundToInt(float v);
// Largest int <= v; limited to the int range, NaN -> 0.
int FloorToInt(float v);
// Smallest int >= v; limited to the int range, NaN -> 0.
int CeilToInt(float v);

// ---- vectors (Vector2, Vector3, Vector4)

template <glm::length_t L, glm::qualifier Q>
float SqrMagnitude(const glm::vec<L, float, Q>& v) { return glm::dot(v, v); }
template <glm::length_t L, glm::qualifier Q>
float Magnitude(const glm::vec<L, float, Q>& v) { return std::sqrt(glm::dot(v, v)); }
// v scaled to length 1; vectors shorter than 1e-5 give zero.
template <glm::length_t L, glm::qualifier Q>
glm::vec<L, float, Q> Normalized(const glm::vec<L, float, Q>& v) {
    const float m = Magnitude(v);
    return m > 1e-5f ? v / m : glm::vec<L, float, Q>(0.0f);
}
template <glm::length_t L, glm::qualifier Q>
float Distance(const glm::vec<L, float, Q>& a, const glm::vec<L, float, Q>& b) { return Magnitude(b - a); }
template <glm::length_t L, glm::qualifier Q>
float Dot(const glm::vec<L, float, Q>& a, const glm::vec<L, float, Q>& b) { return glm::dot(a, b); }
// Component-wise product.
template <glm::length_t L, glm::qualifier Q>
glm::vec<L, float, Q> Scale(const glm::vec<L, float, Q>& a, const glm::vec<L, float, Q>& b) { return a * b; }
// a + (b - a) * t with t limited to [0, 1].
template <glm::length_t L, glm::qualifier Q>
glm::vec<L, float, Q> Lerp(const glm::vec<L, float, Q>& a, const glm::vec<L, float, Q>& b, float t) {
    return a + (b - a) * Clamp01(t);
}
template <glm::length_t L, glm::qualifier Q>
glm::vec<L, float, Q> LerpUnclamped(const glm::vec<L, float, Q>& a, const glm::vec<L, float, Q>& b, float t) {
    return a + (b - a) * t;
}
// current moved in a straight line towards target by at most maxDistance, never past it.
template <glm::length_t L, glm::qualifier Q>
glm::vec<L, float, Q> MoveTowards(const glm::vec<L, float, Q>& current, const glm::vec<L, float, Q>& target,
                                  float maxDistance) {
    const glm::vec<L, float, Q> diff = target - current;
    const float sqr = glm::dot(diff, diff);
    if (sqr == 0.0f || (maxDistance >= 0.0f && sqr <= maxDistance * maxDistance)) return target;
    return current + diff * (maxDistance / std::sqrt(sqr));
}
// v shortened to at most maxLength (direction kept).
template <glm::length_t L, glm::qualifier Q>
glm::vec<L, float, Q> ClampMagnitude(const glm::vec<L, float, Q>& v, float maxLength) {
    const float sqr = glm::dot(v, v);
    if (sqr <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqr));
}

inline Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
// direction mirrored by the plane with the given unit normal.
inline Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
    return direction - 2.0f * glm::dot(normal, direction) * normal;
}
// v's part along onNormal (any length); zero when onNormal is zero.
Vector3 Project(const Vector3& v, const Vector3& onNormal);
// v minus its part along planeNormal (any length).
inline Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }
// Unsigned angle between two directions in degrees, 0..180; 0 when either is zero.
float Angle(const Vector3& from, const Vector3& to);
// Angle from -> to in degrees, negative when the turn is clockwise seen along axis
// (sign of dot(axis, cross(from, to))): SignedAngle(+z, +x, +y) = +90.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
// Rotates from towards to by t (limited to [0, 1]) of the angle between them, blending the
// lengths linearly.
Vector3 Slerp(const Vector3& from, const Vector3& to, float t);

// ---- quaternions

// Rotation by the Euler angles in degrees: about z, then x, then y (q = qy * qx * qz).
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
// Euler angles in degrees of q, each in [0, 360): Euler(EulerAngles(q)) equals q (x in
// [0, 90] or [270, 360); at x = +-90 the whole turn about the vertical is put into y).
Vector3 EulerAngles(const Quaternion& q);
// Rotation by degrees about axis (any length); identity for a zero axis.
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation that turns +z onto forward and +y as close to up as possible. Zero forward gives
// identity; forward parallel to up gives the shortest turn of +z onto forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3Up);
// Shortest rotation that turns direction from onto direction to; identity if either is zero.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
// Spherical interpolation the short way round, t limited to [0, 1].
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// Spherical interpolation the short way round, t unlimited.
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Normalized linear interpolation the short way round, t limited to [0, 1].
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
// Turns from towards to by at most maxDegrees, never past it.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
// Angle in degrees of the rotation that takes a to b, 0..180.
float Angle(const Quaternion& a, const Quaternion& b);
inline float Dot(const Quaternion& a, const Quaternion& b) { return glm::dot(a, b); }
// Opposite rotation (conjugate over squared length).
inline Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
// q scaled to unit length; identity when q is (nearly) zero.
Quaternion Normalized(const Quaternion& q);
// Same rotation within the usual tolerance: |dot(a, b)| > 0.999999.
inline bool QuatEquals(const Quaternion& a, const Quaternion& b) { return std::fabs(glm::dot(a, b)) > 0.999999f; }

// ---- matrices

// Translation * rotation * scale: the local-to-parent matrix of a transform.
Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

}  // namespace bf
