#pragma once
// The run's end screen. What the experience bar listens to: a resurrection, after which the
// mission goes on.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;

class EndScreen : public Behaviour {
public:
    static inline Ref<EndScreen> Instance;

    Event<> Resurrected;
    int killCount = 0;

    // One more zombie killed by the player (not by a script).
    void AddKill() { ++killCount; }
    // Called once the curtain covers a completed mission; the reward panel comes with the
    // end screen's own work, until then it is only recorded.
    void ShowReward() { ++rewardsShown; }
    int rewardsShown = 0;

    void OnCreate() override;

    static void Describe(TypeBuilder<EndScreen>& t);
};

}  // namespace bf
