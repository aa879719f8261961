/*
 * Checks a mesh's arrays against each other and derives bounds and normals from them.
 * RecalculateNormals and Clear mark the mesh changed; RecalculateBounds does not, as it touches no
 * vertex data.
 */
#include "engine/render/Mesh.h"

namespace bf {

bool Mesh::IsValid() const {
    const size_t n = positions.size();
    auto fits = [n](size_t count) { return count == 0 || count == n; };
    // Bone weights must match the bone indices exactly, so one cannot be present without the
    // other.
    if (!fits(normals.size()) || !fits(colors.size()) || !fits(uvs.size()) || !fits(boneIndices.size()) ||
        boneWeights.size() != boneIndices.size())
        return false;
    if (indices.size() % 3 != 0) return false;
    for (uint32_t i : indices)
        if (i >= n) return false;
    return true;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = Bounds{};
        return;
    }
    Vector3 lo = positions[0], hi = positions[0];
    for (const Vector3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vector3(0));
    const size_t n = positions.size();
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // Indices out of range are skipped, so this works on a mesh that IsValid would reject.
        if (a >= n || b >= n || c >= n) continue;
        // Clockwise triangles face the viewer in our left-handed world, so (b-a) x (c-a) points out.
        const Vector3 faceNormal = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product is left unnormalized: its length is twice the triangle's area, so
        // larger faces weigh more.
        normals[a] += faceNormal;
        normals[b] += faceNormal;
        normals[c] += faceNormal;
    }
    for (Vector3& v : normals) {
        // Vertices without a usable face sum to zero and get the up vector instead.
        const Vector3 unit = Normalized(v);
        v = SqrMagnitude(unit) > 0 ? unit : Vector3Up;
    }
    MarkChanged();
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    colors.clear();
    uvs.clear();
    boneIndices.clear();
    boneWeights.clear();
    indices.clear();
    bounds = Bounds{};
    MarkChanged();
}

}  // namespace bf
