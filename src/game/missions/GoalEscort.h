#pragma once
// Bring the survivors to their end point; any survivor's death fails it, as the player's does.
#include "game/missions/GoalBase.h"

namespace bf {

class GoalEscort : public GoalBase {
public:
    GoalType GetGoalType() const override { return GoalType::Escort; }

    static void Describe(TypeBuilder<GoalEscort>&) {}

protected:
    void SetupFailCondition(std::function<void()> a) override;
    void Init() override {}
    // Each survivor gets up by itself.
    void OnPlayerResurrected() override {}
    void OnFailed() override {}
    void OnValueAdded(bool) override {}
};

}  // namespace bf
