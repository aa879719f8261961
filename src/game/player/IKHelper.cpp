/*
 * AfterUpdate reads the bone's animated rotation, moves currentRotation a step towards the look
 * point or back to that pose, writes it to the bone and then raises RotationApplied.
 */
#include "game/player/IKHelper.h"

#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

void IKHelper::SetFocus(bool newFocus) {
    if (newFocus == focusing) return;
    focusing = newFocus;
    if (newFocus) {
        if (Transform* bone = targetBone.Get()) currentRotation = bone->Rotation();
        blending = true;
    }
}

void IKHelper::AfterUpdate() {
    Transform* bone = targetBone.Get();
    if (!bone) return;
    const Quaternion animated = bone->Rotation();
    if (focusing) {
        const Vector3 look = LookPoint - bone->Position();
        // A look point on top of the bone gives no direction, so the animated pose stands in.
        targetRotation = (SqrMagnitude(look) > 1e-10f ? LookRotation(look, Vector3Up) : animated) * Euler(fixVector);
    } else {
        targetRotation = animated;
    }
    if (!blending) currentRotation = animated;
    // At 50 frames per second each frame covers 0.2 of the turn still left.
    currentRotation = Slerp(currentRotation, targetRotation, Clamp01(focusSpeed * Time::deltaTime));
    bone->SetRotation(currentRotation);
    RotationApplied.Invoke();
}

void IKHelper::Describe(TypeBuilder<IKHelper>& t) {
    t.Field("targetBone", &IKHelper::targetBone)
        .Field("fixVector", &IKHelper::fixVector)
        .Field("focusSpeed", &IKHelper::focusSpeed);
}

}  // namespace bf
