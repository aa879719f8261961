/*
 * Builds a capsule, a kinematic body and, for limbs below the root, a joint on each bone listed in
 * a fixed table. OnCreate walks the table once and stores every body at its row's index, so later
 * rows can join to earlier ones. SetSimulated then switches all the stored bodies between
 * animation-driven and physics-driven. A missing bone ends the build early and leaves the
 * remaining slots null, which the accessors allow for.
 */
#include "game/sandbox/LimbRig.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"

namespace bf {
namespace {

// The capsule runs from `bone` to `towards`, which is searched for below `bone` and so must be its
// descendant.
struct LimbSpec {
    const char* bone;
    const char* towards;  // the bone the capsule reaches; null: a head-sized capsule upwards
    int jointTo;          // index of the limb it hangs from, -1 for the root
    float massShare;
    float swing;  // degrees
    float twist;  // degrees
};

// Rows must keep parents before children: OnCreate reads limbs[jointTo] while filling the same
// array. Reordering rows means renumbering jointTo, and the hips must stay at index 0 for Hips().
constexpr LimbSpec kLimbs[LimbRig::kLimbCount] = {
    {"Hips", "Spine", -1, 0.16f, 0, 0},
    {"Spine", "Chest", 0, 0.12f, 20, 10},
    {"Chest", "Neck", 1, 0.14f, 20, 10},
    {"Head", nullptr, 2, 0.08f, 40, 30},
    {"LeftUpperArm", "LeftLowerArm", 2, 0.04f, 70, 30},
    {"LeftLowerArm", "LeftHand", 4, 0.03f, 60, 10},
    {"RightUpperArm", "RightLowerArm", 2, 0.04f, 70, 30},
    {"RightLowerArm", "RightHand", 6, 0.03f, 60, 10},
    {"LeftUpperLeg", "LeftLowerLeg", 0, 0.10f, 50, 15},
    {"LeftLowerLeg", "LeftFoot", 8, 0.06f, 60, 5},
    {"RightUpperLeg", "RightLowerLeg", 0, 0.10f, 50, 15},
    {"RightLowerLeg", "RightFoot", 10, 0.06f, 60, 5},
};

// Depth-first search below root; root's own name is not tested, and the first match wins if names
// repeat.
Transform* FindBone(Transform& root, std::string_view name) {
    for (Transform* child : root.Children()) {
        if (child->Name() == name) return child;
        if (Transform* found = FindBone(*child, name)) return found;
    }
    return nullptr;
}

Vector3 AnyPerpendicular(const Vector3& v) {
    // A vector close to the y axis is crossed with x instead, since crossing near-parallel vectors
    // gives almost zero length, which cannot be normalised. For (0, 1, 0) the result is (0, 0,
    // -1).
    const Vector3 other = std::abs(v.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    return glm::normalize(glm::cross(v, other));
}

}  // namespace

void LimbRig::OnCreate() {
    const int layerIndex = LayerMask::NameToLayer(layer);
    // An unknown layer is only logged: the rig is still built and the bones keep the layers they
    // have.
    if (layerIndex < 0) LogError("LimbRig on '{}': no physics layer named '{}'", Name(), layer);
    for (int i = 0; i < kLimbCount; ++i) {
        const LimbSpec& part = kLimbs[i];
        Transform* bone = FindBone(GetTransform(), part.bone);
        if (!bone) {
            LogError("LimbRig on '{}': no bone named {}", Name(), part.bone);
            return;
        }
        SceneObject& o = bone->Owner();
        if (layerIndex >= 0) o.SetLayer(layerIndex);
        // Used for the head, and for a limb whose `towards` bone is not found.
        Vector3 reach(0, 0.22f, 0);
        if (part.towards) {
            if (Transform* next = FindBone(*bone, part.towards)) reach = bone->InverseTransformPoint(next->Position());
        }
        const float length = glm::length(reach);
        // Falls back to up when both bones coincide, avoiding a division by zero.
        const Vector3 along = length > 1e-4f ? reach / length : Vector3(0, 1, 0);
        // The capsule can only lie along a local axis, so the largest component of the direction
        // picks it; a tie keeps the earlier axis.
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (std::abs(along[a]) > std::abs(along[axis])) axis = a;

        auto& capsule = o.AddComponent<CapsuleCollider>();
        capsule.SetDirection(axis);
        capsule.SetRadius(radius);
        // The radius is added at both ends so the round caps are centred on the two joints. The
        // head gets 0.22 + 2 * 0.08 = 0.38 with the default radius.
        capsule.SetHeight(length + 2 * radius);
        capsule.SetCenter(reach * 0.5f);

        auto& body = o.AddComponent<RigidBody>();
        body.SetMass(totalMass * part.massShare);
        body.SetKinematic(true);
        limbs[static_cast<size_t>(i)] = &body;

        if (part.jointTo >= 0) {
            auto& joint = o.AddComponent<ConeTwistJoint>();
            joint.connectedBody = limbs[static_cast<size_t>(part.jointTo)];
            joint.axis = along;
            joint.swingAxis = AnyPerpendicular(along);
            joint.swingLimit1 = joint.swingLimit2 = part.swing;
            joint.twistLimit = part.twist;
            joint.Rebuild();
        }
    }
}

void LimbRig::SetSimulated(bool value) {
    simulated = value;
    // Slots left null by an incomplete build are skipped.
    for (const Ref<RigidBody>& limb : limbs)
        if (RigidBody* b = limb.Get()) b->SetKinematic(!value);
}

int LimbRig::LimbCount() const {
    int n = 0;
    for (const Ref<RigidBody>& limb : limbs) n += limb ? 1 : 0;
    return n;
}

Transform* LimbRig::Hips() const { return limbs[0] ? &limbs[0]->GetTransform() : nullptr; }

void LimbRig::Describe(TypeBuilder<LimbRig>& t) {
    t.Field("radius", &LimbRig::radius).Field("totalMass", &LimbRig::totalMass).Field("layer", &LimbRig::layer);
}

}  // namespace bf
