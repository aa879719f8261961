#pragma once
// Kill a number of zombies: the caption and the count so far, "3/10", on the goal's own label.
#include <string>

#include "engine/core/Ref.h"
#include "game/missions/GoalBase.h"

namespace bf {

class Text;

class GoalKills : public GoalBase {
public:
    Ref<Text> text;  // the label on the goal's own object, found at the start
    std::string goalCategory;
    std::string goalEntry;

    GoalType GetGoalType() const override { return GoalType::Kills; }

    static void Describe(TypeBuilder<GoalKills>& t);

protected:
    void SetupFailCondition(std::function<void()> a) override;
    void Init() override;
    void OnPlayerResurrected() override { UpdateText(); }
    void OnFailed() override;
    void OnValueAdded(bool isGoalCompleted) override;

private:
    void UpdateText();
};

}  // namespace bf
