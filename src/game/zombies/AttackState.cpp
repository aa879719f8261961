/*
 * Runs one attack from entry to the end of its clip. OnEnter picks the clip and fires its trigger,
 * OnUpdate keeps turning to the nearest target, and OnAnimationOver hands over to ToPlayerState,
 * which brings about OnExit.
 */
#include "game/zombies/AttackState.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ToPlayerState.h"
#include "game/zombies/ZombieSoundController.h"

namespace bf {
namespace {

constexpr uint32_t kAttack[3] = {0, Animator::StringToHash("attack1"), Animator::StringToHash("attack2")};
constexpr uint32_t kResetAttack = Animator::StringToHash("resetAttack");

}  // namespace

void AttackState::OnEnter() {
    Animator* a = host.GetAnimator();
    // A reset still pending from an earlier exit could break off the attack about to start.
    if (a) a->ResetTrigger(kResetAttack);
    // The pick must be 1 or 2, the filled entries of kAttack; it also gives the sound call 0.2 or
    // 0.4.
    selectedAttackAnimIdx = Random::Range(1, 3);
    if (ZombieSoundController* sounds = host.GetZombieSoundController())
        sounds->Attack(static_cast<float>(selectedAttackAnimIdx) * 0.2f);
    if (a) a->SetTrigger(kAttack[selectedAttackAnimIdx]);
}

void AttackState::OnUpdate() { TurnTowards(host.ToNearestTarget()); }

void AttackState::OnExit() {
    if (Animator* a = host.GetAnimator()) {
        // An attack trigger not yet used up could otherwise start the clip after the state has
        // been left.
        a->ResetTrigger(kAttack[selectedAttackAnimIdx]);
        a->SetTrigger(kResetAttack);
    }
}

void AttackState::OnAnimationOver(std::string_view expectedTag) {
    if (expectedTag == "attack_1" || expectedTag == "attack_2") {
        host.ChangeState(std::make_unique<ToPlayerState>(host));
        return;
    }
    LogError("Attack state receive non-attack AnimationOver message");
}

}  // namespace bf
