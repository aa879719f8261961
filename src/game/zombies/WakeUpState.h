#pragma once
// Gets up from the back or the belly, or starts crawling when both legs are hurt.
#include "game/zombies/EnemyState.h"

namespace bf {

class WakeUpState : public EnemyState {
public:
    explicit WakeUpState(Enemy& enemy) : EnemyState(enemy, false) {}

    void OnUpdate() override;
    void OnEnter() override;
    void OnExit() override;
    void OnAnimationOver(std::string_view expectedTag) override;

};

}  // namespace bf
