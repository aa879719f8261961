#pragma once
// Walks towards the nearest target; attacks a living one, eats a dead one.
#include "game/zombies/EnemyState.h"

namespace bf {

class ToPlayerState : public EnemyState {
public:
    explicit ToPlayerState(Enemy& enemy) : EnemyState(enemy, true) {}

    void OnUpdate() override;
    void OnEnter() override;
    void OnExit() override;
    void OnAnimationOver(std::string_view expectedTag) override;

private:
    float currentSpeed = 0;
};

}  // namespace bf
