/*
 * Moves a body between animated, ragdolled and blending states. Collect gathers the bodies, bones
 * and skins once, on first need. EnableRagdoll frees the limbs and stops the animator;
 * DisableRagdoll reverses that and records the fallen pose. AfterUpdate then mixes this pose into
 * the animated one each frame until the weight reaches 0, so it has to run after the animator has
 * written the bones.
 */
#include "game/zombies/RagdollHelper.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/zombies/PieceOfMeat.h"

namespace bf {
namespace {

// Parents are listed before their children. The blend sets world rotations in this order, so
// turning a parent cannot disturb a child already placed.
void CollectParts(Transform& t, std::vector<RagdollHelper::BodyPart>& out) {
    out.emplace_back(t);
    for (Transform* child : t.Children()) CollectParts(*child, out);
}

Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}

}  // namespace

void RagdollHelper::OnStart() { Collect(); }

void RagdollHelper::Collect() {
    if (collected) return;
    // Set before the work, because SetKinematic below calls Collect again and would otherwise
    // recurse without end.
    collected = true;
    // GroundHeight needs room for at least one hit; hits beyond the buffer size are not seen.
    if (raycastBufferSize <= 0) raycastBufferSize = 1;
    hits.assign(static_cast<size_t>(raycastBufferSize), RaycastHit{});
    SceneObject& root = Owner();
    for (RigidBody* b : FindAllInChildren<RigidBody>()) {
        // The root's own body is not a limb, and chunks of flesh manage their kinematic flag
        // themselves.
        if (&b->Owner() == &root || b->GetComponent<PieceOfMeat>()) continue;
        bodies.emplace_back(b);
    }
    // Makes the next call see a change; with the flag already true it would return before reaching
    // the bodies.
    isKinematicNow = false;
    SetKinematic(true);
    CollectParts(GetTransform(), bodyParts);
    anim = GetComponent<Animator>();
    for (SkinnedMeshRenderer* r : FindAllInChildren<SkinnedMeshRenderer>()) {
        skins.emplace_back(r);
        skinsPoseOffscreen.push_back(r->updateWhenOffscreen);
    }
}

void RagdollHelper::PoseOffscreen(bool on) {
    // Switching off restores each skin's own setting: one that was already on stays on.
    for (size_t i = 0; i < skins.size(); ++i)
        if (SkinnedMeshRenderer* r = skins[i].Get()) r->updateWhenOffscreen = on || skinsPoseOffscreen[i];
}

void RagdollHelper::SetKinematic(bool newValue) {
    Collect();
    if (newValue == isKinematicNow) return;
    isKinematicNow = newValue;
    for (const Ref<RigidBody>& ref : bodies)
        if (RigidBody* b = ref.Get()) b->SetKinematic(newValue);
}

void RagdollHelper::EnableRagdoll() {
    Collect();
    // Only a full ragdoll is left alone; a body still blending back can fall again, which is why
    // PoseOffscreen is also switched off below.
    if (state == RagdollState::ragdolled) return;
    SetKinematic(false);
    if (Animator* a = anim.Get()) a->SetEnabled(false);
    PoseOffscreen(false);
    state = RagdollState::ragdolled;
}

void RagdollHelper::DisableRagdoll() {
    if (state != RagdollState::ragdolled) return;
    SetKinematic(true);
    ragdollingEndTime = Time::time;
    if (Animator* a = anim.Get()) a->SetEnabled(true);
    PoseOffscreen(true);
    state = RagdollState::blendToAnim;
    // World poses are stored, so they stay valid when AfterUpdate moves the root.
    for (BodyPart& part : bodyParts) {
        if (Transform* t = part.transform.Get()) {
            part.storedRotation = t->Rotation();
            part.storedPosition = t->Position();
        }
    }
    if (leftToes && rightToes) ragdolledFeetPosition = (leftToes->Position() + rightToes->Position()) * 0.5f;
    if (head) ragdolledHeadPosition = head->Position();
    if (hips) ragdolledHipPosition = hips->Position();
}

void RagdollHelper::DisableRagdoll(std::string_view boolName, bool value) {
    // Tested here as well, since the plain overload returns nothing: without this the bool would
    // be set even when no switch took place.
    if (state != RagdollState::ragdolled) return;
    DisableRagdoll();
    if (Animator* a = anim.Get()) a->SetBool(boolName, value);
}

void RagdollHelper::DisableRagdoll(std::string_view triggerName) {
    if (state != RagdollState::ragdolled) return;
    DisableRagdoll();
    if (Animator* a = anim.Get()) a->SetTrigger(triggerName);
}

// The hips' forward axis points level or down when the body lies face down. Without hips the
// answer is false, so the body counts as lying on its back.
bool RagdollHelper::IsLiesOnBelly() const { return hips && hips->Forward().y <= 0; }

// Weight of the fallen pose: 1 during the transition time, then falling evenly to 0. With a blend
// time of 0.5 s, 0.3 s after the switch gives 1 - 0.25 / 0.5 = 0.5, and 0.55 s gives 0.
float RagdollHelper::BlendAmount() const {
    const float sinceTransition = static_cast<float>(Time::time - ragdollingEndTime) - animatorToGetUpTransitionTime;
    // A blend time of 0 (or less) in the data means the fallen pose is left at once.
    if (ragdollToAnimatorBlendTime <= 0) return sinceTransition <= 0 ? 1.0f : 0.0f;
    return Clamp01(1 - sinceTransition / ragdollToAnimatorBlendTime);
}

float RagdollHelper::GroundHeight(const Vector3& from) {
    const int n = Physics::RaycastAll(Ray{from, Vector3(0, -1, 0)}, hits.data(), static_cast<int>(hits.size()),
                                      Infinity, kAllLayers, QueryTriggers::Ignore);
    // Starting at 0 means that a miss, or ground below 0, yields 0.
    float ground = 0;
    for (int i = 0; i < n; ++i) {
        const Collider* c = hits[static_cast<size_t>(i)].collider;
        // The ray starts inside the body, so its own colliders must not count as ground.
        if (!c || c->GetTransform().IsChildOf(GetTransform())) continue;
        ground = std::max(ground, hits[static_cast<size_t>(i)].point.y);
    }
    return ground;
}

void RagdollHelper::AfterUpdate() {
    if (state != RagdollState::blendToAnim) return;
    Transform& root = GetTransform();
    if (Time::time <= ragdollingEndTime + animatorToGetUpTransitionTime && hips) {
        // Shifts the root by the gap between fallen and animated hips: with the root and animated
        // hips at x = 1 and the fallen hips at x = 3, the root goes to 3.
        const Vector3 p = root.Position() + (ragdolledHipPosition - hips->Position());
        root.SetPosition(Vector3(p.x, GroundHeight(p), p.z));
        if (head && leftFoot && rightFoot) {
            const Vector3 a = Flat(head->Position() - (leftFoot->Position() + rightFoot->Position()) * 0.5f);
            const Vector3 b = Flat(ragdolledHeadPosition - ragdolledFeetPosition);
            // Nearly vertical head-to-feet lines have no usable direction on the ground, so the
            // root keeps its rotation.
            if (SqrMagnitude(a) > 1e-8f && SqrMagnitude(b) > 1e-8f)
                root.SetRotation(root.Rotation() * FromToRotation(a, b));
        }
    }
    const float amount = BlendAmount();
    const Transform* hipsBone = hips.Get();
    // Entry 0 is the root itself, placed above and not blended.
    for (size_t i = 1; i < bodyParts.size(); ++i) {
        BodyPart& part = bodyParts[i];
        Transform* t = part.transform.Get();
        if (!t) continue;
        // Only the hips blend their position; the other bones follow through rotation, which keeps
        // their lengths.
        if (t == hipsBone) t->SetPosition(Lerp(t->Position(), part.storedPosition, amount));
        t->SetRotation(Slerp(t->Rotation(), part.storedRotation, amount));
    }
    // An exact comparison works because the weight is clamped to 0 at the end of the blend.
    if (amount == 0) {
        state = RagdollState::animated;
        PoseOffscreen(false);
    }
}

void RagdollHelper::Describe(TypeBuilder<RagdollHelper>& t) {
    t.Field("ragdollToAnimatorBlendTime", &RagdollHelper::ragdollToAnimatorBlendTime)
        .Field("raycastBufferSize", &RagdollHelper::raycastBufferSize)
        .Field("leftToes", &RagdollHelper::leftToes)
        .Field("rightToes", &RagdollHelper::rightToes)
        .Field("leftFoot", &RagdollHelper::leftFoot)
        .Field("rightFoot", &RagdollHelper::rightFoot)
        .Field("hips", &RagdollHelper::hips)
        .Field("head", &RagdollHelper::head);
}

}  // namespace bf
