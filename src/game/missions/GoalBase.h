#pragma once
// The mission's goal, one per scene: a target, a value that only AddValue changes, completion
// once when the value reaches the target (the curtain closes over the reward), failure whenever
// the kind's fail condition fires, and a way back after the player's resurrection.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/missions/GoalType.h"

namespace bf {

class AudioSource;
class EndScreen;
class Sound;
template <class T>
class TypeBuilder;

class GoalBase : public Behaviour {
public:
    static inline Ref<GoalBase> Instance;  // the goal of the scene last loaded

    float _targetValue = 10;  // kills, seconds or survivors that complete the goal
    Event<> MissionCompleted;
    Event<> MissionFailed;
    bool IsFailed = false;
    Ref<AudioSource> source;
    Sound* failSound = nullptr;
    Sound* completeSound = nullptr;

    float TargetValue() const { return _targetValue; }
    // Read by the zombies' tests of the mission, and by the ones of this game's tests.
    float CurrentValue() const { return _currentValue; }
    bool IsComplete() const { return _currentValue >= _targetValue; }
    // (current + 1) / target, not clamped: 1/target at the start, above 1 once complete.
    float Progress() const { return (_currentValue + 1) / _targetValue; }
    // Counts only values of the goal's own kind, clamped to [0, target]; also while failed.
    void AddValue(GoalType eventType, float value);
    virtual GoalType GetGoalType() const = 0;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<GoalBase>& t);

protected:
    virtual void SetupFailCondition(std::function<void()> a) = 0;
    virtual void Init() = 0;
    virtual void OnPlayerResurrected() = 0;
    virtual void OnFailed() = 0;
    virtual void OnValueAdded(bool isGoalCompleted) = 0;

private:
    void Complete();
    void Fail();
    void OnResurrected();

    float _currentValue = 0;
    Ref<EndScreen> endScreen;
};

}  // namespace bf
