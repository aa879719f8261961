#include "game/missions/GoalBase.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"

namespace bf {

void GoalBase::OnCreate() { Instance.Reset(this); }

void GoalBase::AddValue(GoalType eventType, float value) {
    if (eventType != goalType || IsComplete()) return;
    _currentValue = std::clamp(_currentValue + value, 0.0f, _targetValue);
}

void GoalBase::Describe(TypeBuilder<GoalBase>& t) {
    t.Field("goalType", &GoalBase::goalType).Field("_targetValue", &GoalBase::_targetValue);
}

}  // namespace bf
