#pragma once
// Frustum planes from a view-projection matrix (clip z in [-1, 1]) and box tests against them.
#include <array>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"

namespace bf {

using FrustumPlanes = std::array<Vector4, 6>;

// Normals point inwards: a point p is inside when dot(n, p) + d >= 0 for all six.
inline void PlanesFromMatrix(const Matrix4& m, FrustumPlanes& out) {
    auto row = [&m](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    out = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vector4& p : out) {
        const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        if (len > 0) p /= len;
    }
}

// False only when the box lies wholly outside one plane (conservative near the corners).
inline bool BoundsInPlanes(const FrustumPlanes& planes, const Bounds& b) {
    for (const Vector4& p : planes) {
        const Vector3 n(p);
        const float reach = std::fabs(n.x) * b.extents.x + std::fabs(n.y) * b.extents.y + std::fabs(n.z) * b.extents.z;
        if (glm::dot(n, b.center) + p.w + reach < 0) return false;
    }
    return true;
}

}  // namespace bf
