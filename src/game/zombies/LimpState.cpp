/*
 * Drops the zombie as a ragdoll for two seconds, then lets it crawl towards the nearest target.
 * OnUpdate first runs the countdown and returns early; once the ragdoll is off, later frames steer
 * and set the velocity. No path here changes to another state.
 */
#include "game/zombies/LimpState.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/RagdollHelper.h"

namespace bf {

void LimpState::OnEnter() {
    ragdoll = true;
    if (Animator* a = host.GetAnimator()) a->SetBool("limp", true);
    if (RagdollHelper* r = host.Ragdoll()) r->EnableRagdoll();
    currentSpeed = 0;
    timeToDisableRagdoll = 2;
}

void LimpState::OnUpdate() {
    if (ragdoll) {
        timeToDisableRagdoll -= Time::deltaTime;
        if (timeToDisableRagdoll <= 0) {
            // Setting the bool along with the switch lets the body blend into the crawl.
            if (RagdollHelper* r = host.Ragdoll()) r->DisableRagdoll("limp", true);
            ragdoll = false;
        }
        return;
    }
    ApproachSpeed(currentSpeed);
    const Vector3 v = host.ToNearestTarget();
    // Within reach the crawler stays where it is for good.
    if (Magnitude(v) <= host.DistantToAttack()) return;
    host.SetVelocity(host.GetTransform().Forward() * currentSpeed);
    if (Animator* a = host.GetAnimator()) a->SetFloat("speed", currentSpeed);
    TurnTowards(v);
}

void LimpState::OnExit() {
    // Does nothing once the countdown has ended the ragdoll, so the bool is also cleared directly
    // below.
    if (RagdollHelper* r = host.Ragdoll()) r->DisableRagdoll("limp", false);
    if (Animator* a = host.GetAnimator()) a->SetBool("limp", false);
}

void LimpState::OnAnimationOver(std::string_view) {}

}  // namespace bf
