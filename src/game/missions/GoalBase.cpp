#include "game/missions/GoalBase.h"

#include "engine/data/TypeRegistry.h"

namespace bf {

void GoalBase::OnCreate() { Instance.Reset(this); }

void GoalBase::Describe(TypeBuilder<GoalBase>&) {}

}  // namespace bf
