#pragma once
// Eats a dead target until something else happens to the zombie.
#include "game/zombies/EnemyState.h"

namespace bf {

class EatState : public EnemyState {
public:
    explicit EatState(Enemy& enemy) : EnemyState(enemy, false) {}

    void OnUpdate() override;
    void OnEnter() override;
    void OnExit() override;
    void OnAnimationOver(std::string_view expectedTag) override;

};

}  // namespace bf
