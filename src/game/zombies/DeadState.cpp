#include "game/zombies/DeadState.h"

#include "engine/core/Time.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/RagdollHelper.h"
#include "game/zombies/WakeUpState.h"

namespace bf {

void DeadState::OnEnter() {
    // Only knocked down: it gets up again with full health.
    if (host.CurrentPhase() != EnemyPhase::Dead) host.Heal();
    if (RagdollHelper* r = host.Ragdoll()) r->EnableRagdoll();
    timer = 3;
}

void DeadState::OnUpdate() {
    timer -= Time::deltaTime;
    if (timer > 0) return;
    if (host.CurrentPhase() == EnemyPhase::Dead) {
        // The corpse freezes where it lies until the corpse queue returns it to the pool.
        timer = 1000000;
        if (RagdollHelper* r = host.Ragdoll()) r->SetKinematic(true);
        host.DisableColliders(true);
        return;
    }
    host.ChangeState(std::make_unique<WakeUpState>(host));
}

void DeadState::OnExit() {}
void DeadState::OnAnimationOver(std::string_view) {}

}  // namespace bf
