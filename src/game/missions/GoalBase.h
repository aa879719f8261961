#pragma once
// The mission's goal, one per scene. What the experience bar and the coins listen to: the
// mission's end, completed or failed.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;

class GoalBase : public Behaviour {
public:
    static inline Ref<GoalBase> Instance;

    Event<> MissionCompleted;
    Event<> MissionFailed;

    void OnCreate() override;

    static void Describe(TypeBuilder<GoalBase>& t);
};

}  // namespace bf
