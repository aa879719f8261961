/*
 * Ends the ragdoll and picks how the zombie goes on. With sound legs it triggers a get-up clip and
 * waits for OnAnimationOver to start walking; otherwise it goes straight to LimpState from
 * OnEnter.
 */
#include "game/zombies/WakeUpState.h"

#include "engine/animation/Animator.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/LimpState.h"
#include "game/zombies/RagdollHelper.h"
#include "game/zombies/ToPlayerState.h"

namespace bf {

void WakeUpState::OnEnter() {
    Animator* a = host.GetAnimator();
    if (a) {
        // Off-screen the get-up still runs to its end event; only the bones are not written.
        a->cullingMode = AnimatorCullingMode::CullUpdateTransforms;
        a->SetFloat("speed", 0);
    }
    RagdollHelper* r = host.Ragdoll();
    if (!host.GetDoubleTimeLegsDamageWhileDeadState()) {
        // The side is read before the switch, while the hips still lie as they fell.
        if (r) r->DisableRagdoll(r->IsLiesOnBelly() ? "wake_stomach" : "wake_spine");
        return;
    }
    // Leaves the ragdolled state without a trigger, so that LimpState's EnableRagdoll takes effect
    // again.
    if (r) r->DisableRagdoll();
    host.ChangeState(std::make_unique<LimpState>(host));
}

void WakeUpState::OnExit() {
    if (Animator* a = host.GetAnimator()) a->cullingMode = AnimatorCullingMode::CullCompletely;
}

void WakeUpState::OnAnimationOver(std::string_view expectedTag) {
    // The tags match the two triggers set in OnEnter; the end of any other clip is ignored.
    if (expectedTag == "wake_spine" || expectedTag == "wake_stomach")
        host.ChangeState(std::make_unique<ToPlayerState>(host));
}

void WakeUpState::OnUpdate() {}

}  // namespace bf
