/*
 * Switches a character between animation and physics. A tap that hits one of its colliders leads
 * to Fall, which stops the animator and walker, frees the limbs and pushes the chest; once lieTime
 * has passed, Update calls Rise, which reverses this and plays a get-up. The `down` flag keeps the
 * two states apart, and OnStart must have cached the components first.
 */
#include "game/sandbox/SandboxRagdoll.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LimbRig.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerRouter.h"
#include "game/core/PoolManager.h"
#include "game/sandbox/SandboxWalker.h"

namespace bf {

Limb* SandboxRagdoll::Chest(const LimbRig& r) {
    // The torso limb nearest the head: pushed there, the body folds as a hit body does.
    Limb* chest = nullptr;
    // The last match wins, so the result is the limb nearest the head only if Limbs() lists the
    // torso from the hips upwards.
    for (Limb* limb : r.Limbs())
        if (limb->part == LimbPart::Torso && limb->Body()) chest = limb;
    return chest;
}

void SandboxRagdoll::OnStart() {
    rig = GetComponent<LimbRig>();
    animator = GetComponent<Animator>();
    walker = GetComponent<SandboxWalker>();
}

void SandboxRagdoll::Update() {
    LimbRig* r = rig.Get();
    if (!r) return;
    Limb* hips = r->Root();
    // Measured before the `down` check so that the fall itself is included.
    if (hips) lowestHips = std::min(lowestHips, hips->GetTransform().Position().y);
    if (down) {
        if (Time::time - downSince >= lieTime) Rise();
        return;
    }
    const PointerState pointer = Input::Pointer();
    Camera* camera = Camera::Main();
    if (!hips || !pointer.pressedThisFrame || !camera || PointerRouter::IsPointerOverUi()) return;
    const Ray ray = camera->ScreenPointToRay(pointer.position);
    RaycastHit hit;
    // The ray tests only the layer of the hips and ignores triggers, so objects on other layers do
    // not block a tap.
    if (!Physics::Raycast(ray.origin, ray.direction, hit, 200, LayerMask::Of(hips->Owner().Layer()), QueryTriggers::Ignore))
        return;
    // Other characters can share that layer; only a collider under this object counts.
    if (!hit.collider || !hit.collider->GetTransform().IsChildOf(GetTransform())) return;
    if (hitEffect) PoolManager::Create(hitEffect, hit.point);
    Fall(ray.direction);
}

void SandboxRagdoll::Fall(const Vector3& direction) {
    LimbRig* r = rig.Get();
    // A second call while down does nothing, so it neither restarts the lying time nor adds a
    // push.
    if (!r || down) return;
    down = true;
    downSince = Time::time;
    ++falls;
    // The animator and walker stop before the bodies are freed, so they do not compete with
    // physics over the same transforms.
    if (Animator* a = animator.Get()) a->SetEnabled(false);
    if (Behaviour* w = walker.Get()) w->SetEnabled(false);
    r->SetSimulated(true);
    if (Limb* chest = Chest(*r)) chest->Body()->ApplyForce(Normalized(direction) * pushImpulse, ForceMode::Impulse);
}

void SandboxRagdoll::Rise() {
    LimbRig* r = rig.Get();
    Limb* hipsLimb = r ? r->Root() : nullptr;
    // `down` stays set here, so Update tries again on the next frame.
    if (!hipsLimb) return;
    Transform* hips = &hipsLimb->GetTransform();
    // Lying on the back the hips' front faces up.
    const bool onBack = hips->Forward().y > 0;
    // The pose is read before the limbs turn kinematic and the animator takes the bones back.
    const Vector3 fallen = hips->Position();
    r->SetSimulated(false);
    Transform& root = GetTransform();
    // The root stayed behind while the limbs fell, so it is brought to the hips along z only; x
    // and height are kept. Hips lying at z = 2.5 put the root at z = 2.5.
    root.SetPosition(Vector3(root.Position().x, root.Position().y, fallen.z));
    if (Animator* a = animator.Get()) {
        a->SetEnabled(true);
        a->Play(onBack ? "GetUpBack" : "GetUpBelly");
    }
    if (Behaviour* w = walker.Get()) w->SetEnabled(true);
    down = false;
    ++rises;
}

void SandboxRagdoll::Describe(TypeBuilder<SandboxRagdoll>& t) {
    t.Field("lieTime", &SandboxRagdoll::lieTime)
        .Field("pushImpulse", &SandboxRagdoll::pushImpulse)
        .Field("hitEffect", &SandboxRagdoll::hitEffect);
}

}  // namespace bf
