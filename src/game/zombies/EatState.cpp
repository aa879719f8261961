/*
 * Sets the animator's "eat" flag on entry and clears it on exit; the state never leaves by itself.
 */
#include "game/zombies/EatState.h"

#include "engine/animation/Animator.h"
#include "game/zombies/Enemy.h"

namespace bf {

void EatState::OnEnter() {
    if (Animator* a = host.GetAnimator()) a->SetBool("eat", true);
}

void EatState::OnExit() {
    if (Animator* a = host.GetAnimator()) a->SetBool("eat", false);
}

void EatState::OnUpdate() {}
void EatState::OnAnimationOver(std::string_view) {}

}  // namespace bf
