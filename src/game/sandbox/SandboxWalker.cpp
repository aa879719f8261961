/*
 * Paces an object between two z limits, turning it gradually and passing a speed to the animator
 * it looked up at the start.
 */
#include "game/sandbox/SandboxWalker.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

void SandboxWalker::OnStart() { animator = GetComponent<Animator>(); }

void SandboxWalker::Update() {
    Transform& t = GetTransform();
    Vector3 p = t.Position();
    if (pace > 0) {
        // The direction is set, not flipped, so an object still past the limit on the next frame
        // does not turn back.
        if (p.z >= maxZ) direction = -1;
        if (p.z <= minZ) direction = 1;
        p.z += direction * pace * Time::deltaTime;
        t.SetPosition(p);
        const Quaternion facing = LookRotation(Vector3(0, 0, direction));
        // Travel reverses at once but the turn takes time: 180 degrees at 360 per second is half a
        // second.
        t.SetRotation(RotateTowards(t.Rotation(), facing, turnSpeed * Time::deltaTime));
    }
    if (Animator* a = animator.Get()) a->SetFloat("speed", pace > 0 ? animatorSpeed : 0);
}

void SandboxWalker::Describe(TypeBuilder<SandboxWalker>& t) {
    t.Field("minZ", &SandboxWalker::minZ)
        .Field("maxZ", &SandboxWalker::maxZ)
        .Field("pace", &SandboxWalker::pace)
        .Field("animatorSpeed", &SandboxWalker::animatorSpeed)
        .Field("turnSpeed", &SandboxWalker::turnSpeed);
}

}  // namespace bf
