#pragma once
// Stay inside the zone for a number of seconds, shown as a filling bar with its percentage. A bar
// with a missing piece shows nothing at all; the goal counts all the same.
#include "engine/core/Ref.h"
#include "game/missions/GoalBase.h"

namespace bf {

class Image;
class Text;

class GoalFillBar : public GoalBase {
public:
    Ref<Text> fillText;
    Ref<Image> fillImage;
    Ref<Image> backgroundImage;
    bool displayedValue = false;  // all three pieces are there

    GoalType GetGoalType() const override { return GoalType::StayAtPosition; }

    static void Describe(TypeBuilder<GoalFillBar>& t);

protected:
    void SetupFailCondition(std::function<void()> a) override;
    void Init() override;
    void OnPlayerResurrected() override { Show(true); }
    void OnFailed() override { Show(false); }
    void OnValueAdded(bool isGoalCompleted) override;

private:
    void Show(bool shown);
};

}  // namespace bf
