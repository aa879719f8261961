#pragma once
// Draws a mesh deformed by bones on the GPU. bones[i] pairs with inverseBindMatrices[i]; a
// vertex's boneIndices index into bones.
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace bf {

class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() : Renderer(RendererKind::Skinned) {}
    static constexpr int kMaxBones = 64;

    std::shared_ptr<const Mesh> mesh;
    std::vector<Ref<Transform>> bones;
    std::vector<Matrix4> inverseBindMatrices;  // mesh space -> bone space in the bind pose
    Ref<Transform> rootBone;                   // bounds fall back to it when bones are missing
    bool updateWhenOffscreen = false;          // animators keep evaluating while unseen

    // Box around the posed mesh: each bone's share of the mesh carried by the bone's pose.
    bf::Bounds Bounds() const override;

    // Matrix of bone i (world * inverse bind); the root bone's for a missing bone. Writes at most
    // min(max, kMaxBones) matrices and returns how many.
    int WriteSkinMatrices(Matrix4* out, int max) const;

    // Recomputes the per-bone boxes after mesh or bind matrices change (done lazily otherwise).
    void RefreshBoneBounds() const;

private:
    struct BoneBox {
        bf::Bounds local;  // in bone space
        bool used = false;
    };
    mutable std::vector<BoneBox> boneBoxes;
    mutable const Mesh* boxesMesh = nullptr;
    mutable uint32_t boxesVersion = 0;
    mutable size_t boxesBindCount = 0;
};

}  // namespace bf
