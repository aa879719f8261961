#pragma once
// The mission's goal, one per scene. What the experience bar and the coins listen to: the
// mission's end, completed or failed.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/missions/GoalType.h"

namespace bf {

template <class T>
class TypeBuilder;

class GoalBase : public Behaviour {
public:
    static inline Ref<GoalBase> Instance;

    Event<> MissionCompleted;
    Event<> MissionFailed;

    GoalType goalType = GoalType::Kills;
    float _targetValue = 10;  // what completes the goal
    bool IsFailed = false;

    bool IsComplete() const { return _currentValue >= _targetValue; }
    // (current + 1) / target, not clamped: 1/target at the start.
    float Progress() const { return _targetValue != 0 ? (_currentValue + 1) / _targetValue : 1.0f; }
    float CurrentValue() const { return _currentValue; }
    // Counts only values of the goal's own kind, clamped to [0, target].
    void AddValue(GoalType eventType, float value);

    void OnCreate() override;

    static void Describe(TypeBuilder<GoalBase>& t);

private:
    float _currentValue = 0;
};

}  // namespace bf
