#pragma once
// Lies on the ground as a ragdoll: gets up later when only knocked down, freezes when dead.
#include "game/zombies/EnemyState.h"

namespace bf {

class DeadState : public EnemyState {
public:
    explicit DeadState(Enemy& enemy) : EnemyState(enemy, false) {}

    void OnUpdate() override;
    void OnEnter() override;
    void OnExit() override;
    void OnAnimationOver(std::string_view expectedTag) override;

private:
    float timer = 3;
};

}  // namespace bf
