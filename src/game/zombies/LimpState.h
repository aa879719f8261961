#pragma once
// Falls with broken legs, then crawls towards the target for good.
#include "game/zombies/EnemyState.h"

namespace bf {

class LimpState : public EnemyState {
public:
    explicit LimpState(Enemy& enemy) : EnemyState(enemy, false) {}

    void OnUpdate() override;
    void OnEnter() override;
    void OnExit() override;
    void OnAnimationOver(std::string_view expectedTag) override;

private:
    float currentSpeed = 0;
    float timeToDisableRagdoll = 2;
    bool ragdoll = true;
};

}  // namespace bf
