/*
 * Holds the zombie in its flinch animation for a quarter of a second, counted down in OnUpdate,
 * then hands over to ToPlayerState; the animation's end plays no part.
 */
#include "game/zombies/FlinchState.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ToPlayerState.h"

namespace bf {

void FlinchState::OnEnter() {
    if (Animator* a = host.GetAnimator()) {
        a->SetFloat("speed", 0);
        a->SetBool("flinch", true);
    }
    timeToNextState = 0.25f;
}

void FlinchState::OnUpdate() {
    timeToNextState -= Time::deltaTime;
    // Kept last, since the change replaces this very state.
    if (timeToNextState <= 0) host.ChangeState(std::make_unique<ToPlayerState>(host));
}

void FlinchState::OnExit() {
    if (Animator* a = host.GetAnimator()) a->SetBool("flinch", false);
}

void FlinchState::OnAnimationOver(std::string_view) {}

}  // namespace bf
