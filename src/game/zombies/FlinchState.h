#pragma once
// A short flinch from a hit, then back to walking.
#include "game/zombies/EnemyState.h"

namespace bf {

class FlinchState : public EnemyState {
public:
    explicit FlinchState(Enemy& enemy) : EnemyState(enemy, true) {}

    void OnUpdate() override;
    void OnEnter() override;
    void OnExit() override;
    void OnAnimationOver(std::string_view expectedTag) override;

private:
    float timeToNextState = 0.25f;
};

}  // namespace bf
