/*
 * Computes where a bone-deformed mesh lies in the world and the matrices that pose it.
 * RefreshBoneBounds sorts the bind-pose vertices into one box per bone, and Bounds carries those
 * cached boxes along with the current bones, so a frame costs work per bone and not per vertex.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>

namespace bf {

void SkinnedMeshRenderer::RefreshBoneBounds() const {
    boxesMesh = mesh.get();
    boxesVersion = mesh ? mesh->Version() : 0;
    boxesBindCount = inverseBindMatrices.size();
    boneBoxes.assign(bones.size(), BoneBox{});
    if (!mesh || !mesh->IsSkinned()) return;
    const size_t n = mesh->positions.size();
    for (size_t v = 0; v < n; ++v) {
        for (int k = 0; k < 4; ++k) {
            const size_t b = mesh->boneIndices[v][k];
            // A vertex counts towards each bone that has a positive weight on it. With weights
            // that sum to one, the skinned position is a blend of the per-bone positions and so
            // stays inside the union of their boxes.
            if (mesh->boneWeights[v][k] <= 0.0f || b >= boneBoxes.size()) continue;
            const Matrix4 inverseBind = b < inverseBindMatrices.size() ? inverseBindMatrices[b] : Matrix4(1);
            const Vector3 p = Vector3(inverseBind * Vector4(mesh->positions[v], 1));
            BoneBox& box = boneBoxes[b];
            if (!box.used) box.local = bf::Bounds{p, Vector3(0)};
            else box.local.Encapsulate(p);
            box.used = true;
        }
    }
}

bf::Bounds SkinnedMeshRenderer::Bounds() const {
    // The cache is checked by mesh, mesh version and the two counts only. Changing a bind matrix
    // in place keeps the count the same, so the caller must then call RefreshBoneBounds.
    if (boxesMesh != mesh.get() || (mesh && boxesVersion != mesh->Version()) || boneBoxes.size() != bones.size() ||
        boxesBindCount != inverseBindMatrices.size())
        RefreshBoneBounds();
    bf::Bounds result;
    bool any = false;
    for (size_t i = 0; i < bones.size(); ++i) {
        const Transform* bone = bones[i].Get();
        if (!bone || !boneBoxes[i].used) continue;
        const bf::Bounds world = boneBoxes[i].local.Transformed(bone->LocalToWorld());
        if (!any) result = world;
        else result.Encapsulate(world);
        any = true;
    }
    if (any) return result;
    // No posed bones: the bind-pose mesh around the root bone (or this object).
    const Transform& anchor = rootBone ? *rootBone.Get() : GetTransform();
    const bf::Bounds local = mesh ? mesh->bounds : bf::Bounds{};
    return local.Transformed(anchor.LocalToWorld());
}

int SkinnedMeshRenderer::WriteSkinMatrices(Matrix4* out, int max) const {
    // The smallest limit wins: 70 bones with room for 100 still write 64 matrices.
    const int count = std::min({static_cast<int>(bones.size()), kMaxBones, max});
    // A missing bone keeps its vertices in the bind pose, carried by the root bone.
    const Matrix4& anchor = rootBone ? rootBone->LocalToWorld() : GetTransform().LocalToWorld();
    for (int i = 0; i < count; ++i) {
        const Transform* bone = bones[static_cast<size_t>(i)].Get();
        const size_t k = static_cast<size_t>(i);
        const Matrix4 inverseBind = k < inverseBindMatrices.size() ? inverseBindMatrices[k] : Matrix4(1);
        // A missing bone gets the anchor without an inverse bind, because its vertices are still
        // in mesh space.
        out[i] = bone ? bone->LocalToWorld() * inverseBind : anchor;
    }
    return count;
}

}  // namespace bf
