/*
 * Raises one bone by a fixed height after each frame's animation. OnCreate finds the animator
 * above this object and a skinned renderer below that animator. The pool and visibility callbacks
 * keep isVisible current, which AfterUpdate consults before it moves the bone.
 */
#include "game/zombies/HeightFixer.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace bf {

void HeightFixer::OnCreate() {
    debug = false;  // the game is running: no editing preview here
    animator = FindInParents<Animator>();
    if (Animator* a = animator.Get()) skinnedMeshRenderer = a->FindInChildren<SkinnedMeshRenderer>();
}

void HeightFixer::OnTakeFromPool() {
    const SkinnedMeshRenderer* r = skinnedMeshRenderer.Get();
    isVisible = r && r->IsVisible();
}

void HeightFixer::OnVisibilityChanged(bool visible) { isVisible = visible; }

void HeightFixer::AfterUpdate() {
    Transform* t = transform.Get();
    if (!t) return;
    const Animator* a = animator.Get();
    // The lift adds to the current position, so it relies on a fresh pose each frame: with height
    // 0.1, ten frames without one would raise the bone by 1 m.
    if (debug || (a && a->Enabled() && isVisible)) t->SetPosition(t->Position() + Vector3(0, height, 0));
}

void HeightFixer::Describe(TypeBuilder<HeightFixer>& t) {
    t.Field("debug", &HeightFixer::debug).Field("height", &HeightFixer::height).Field("transform", &HeightFixer::transform);
}

}  // namespace bf
