#pragma once
// Turns to the target and plays one of two attack clips; the clip deals the blow.
#include "game/zombies/EnemyState.h"

namespace bf {

class AttackState : public EnemyState {
public:
    explicit AttackState(Enemy& enemy) : EnemyState(enemy, true) {}

    void OnUpdate() override;
    void OnEnter() override;
    void OnExit() override;
    void OnAnimationOver(std::string_view expectedTag) override;

    int SelectedAttackAnimIdx() const { return selectedAttackAnimIdx; }

private:
    int selectedAttackAnimIdx = 1;
};

}  // namespace bf
