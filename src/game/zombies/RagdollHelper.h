#pragma once
// Switches a zombie between animation (limb bodies kinematic, following the bones) and ragdoll
// (animator off, limbs simulated). Going back blends: for a moment the root is moved under the
// fallen hips and turned the way the body lies, and every bone fades from its fallen pose into
// the animation that the caller chose.
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace bf {

class Animator;
class RigidBody;
class SkinnedMeshRenderer;
template <class T>
class TypeBuilder;

class RagdollHelper : public Behaviour {
public:
    enum class RagdollState { animated = 0, ragdolled = 1, blendToAnim = 2 };

    struct BodyPart {
        explicit BodyPart(Transform& t) : transform(&t) {}
        Ref<Transform> transform;
        Vector3 storedPosition{0};
        Quaternion storedRotation{1, 0, 0, 0};
    };

    static constexpr float animatorToGetUpTransitionTime = 0.05f;  // seconds

    RagdollState state = RagdollState::animated;
    float ragdollToAnimatorBlendTime = 0.5f;  // seconds; 0 blends at once
    double ragdollingEndTime = -100;          // game time of the last switch back
    int raycastBufferSize = 20;
    Ref<Transform> leftToes, rightToes, leftFoot, rightFoot, hips, head;

    void EnableRagdoll();
    void DisableRagdoll();
    // Only while ragdolled: switches back, then sets the bool or the trigger.
    void DisableRagdoll(std::string_view boolName, bool value);
    void DisableRagdoll(std::string_view triggerName);
    bool IsLiesOnBelly() const;
    bool ragdolled() const { return state != RagdollState::animated; }
    bool IsKinematicNow() const { return isKinematicNow; }
    void SetKinematic(bool newValue);
    const std::vector<Ref<RigidBody>>& Bodies() const { return bodies; }

    void OnStart() override;
    void AfterUpdate() override;

    static void Describe(TypeBuilder<RagdollHelper>& t);

private:
    // Collected once; OnStart may come after the first switch of a pooled zombie.
    void Collect();
    float BlendAmount() const;
    float GroundHeight(const Vector3& from);
    // The blend needs the animated pose every frame, seen or not: off-screen the animator
    // would leave the bones lying where the body fell, and the root would never follow them.
    void PoseOffscreen(bool on);

    Vector3 ragdolledHipPosition{0}, ragdolledHeadPosition{0}, ragdolledFeetPosition{0};
    std::vector<BodyPart> bodyParts;
    Ref<Animator> anim;
    bool isKinematicNow = false;
    std::vector<Ref<RigidBody>> bodies;
    std::vector<RaycastHit> hits;
    std::vector<Ref<SkinnedMeshRenderer>> skins;
    std::vector<bool> skinsPoseOffscreen;  // as the scene set them
    bool collected = false;
};

}  // namespace bf
