/*
 * Carries a mission attempt from its start to its outcome. OnCreate publishes the goal and reports
 * the start, OnStart hands the subclass a callback that ends in Fail, and AddValue moves the count
 * and ends in Complete. IsFailed and IsComplete keep the two outcomes apart, and the virtual hooks
 * leave the fail condition and the display to the subclass.
 */
#include "game/missions/GoalBase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "game/core/Sound.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestView.h"
#include "game/services/GAManager.h"
#include "game/ui/Curtain.h"
#include "game/ui/EndScreen.h"

namespace bf {

namespace {
constexpr float kCurtainTime = 1;  // seconds until the reward is shown

// The progression the analytics name the attempt by: the mission and the difficulty played.
std::string ProgressionName() {
    const Quest* quest = QuestView::currentQuest;
    return quest ? quest->missionName + "_" + std::to_string(quest->GetDifficulty()) : std::string();
}

void SendProgression(ProgressionStatus status, const int* score = nullptr) {
    if (!GAManager::Instance) return;
    const std::string name = ProgressionName();
    if (name.empty()) return;  // a scene played without a quest is no mission attempt
    if (score) GAManager::Instance->SendProgressionEvent(status, name, *score);
    else GAManager::Instance->SendProgressionEvent(status, name);
}
}

void GoalBase::OnCreate() {
    source = &Owner().AddComponent<AudioSource>();
    Instance.Reset(this);
    SendProgression(ProgressionStatus::Start);
    // The end screen may not have registered itself yet.
    endScreen = FindFirst<EndScreen>(true);
    if (EndScreen* end = endScreen.Get()) end->Resurrected.Subscribe(this, &GoalBase::OnResurrected);
}

void GoalBase::OnStart() {
    SetupFailCondition([this] { Fail(); });
    Init();
}

void GoalBase::OnDestroy() {
    if (EndScreen* end = endScreen.Get()) end->Resurrected.Unsubscribe(this, &GoalBase::OnResurrected);
}

void GoalBase::AddValue(GoalType eventType, float value) {
    // A value that reached the target turns later ones away here, so Complete is entered once.
    if (eventType != GetGoalType() || IsComplete()) return;
    // The clamp lands exactly on the target: with a target of 10, 9.5 plus 1 gives 10. The value
    // is stored before OnValueAdded, so IsComplete is already right inside that hook.
    _currentValue = std::clamp(_currentValue + value, 0.0f, _targetValue);
    if (_currentValue >= _targetValue) {
        OnValueAdded(true);
        Complete();
    } else {
        OnValueAdded(false);
    }
}

void GoalBase::Complete() {
    // Reached while failed: complete, but it pays nothing.
    if (IsFailed) return;
    MissionCompleted.Invoke();
    SendProgression(ProgressionStatus::Complete);
    auto showReward = [] {
        if (EndScreen* end = EndScreen::Instance.Get()) end->ShowReward();
    };
    // The lambda captures nothing and looks the end screen up when it runs, so it does not depend
    // on this goal still being there once the curtain has closed.
    if (Curtain* curtain = Curtain::Instance.Get()) curtain->Close(kCurtainTime, showReward);
    else showReward();
    if (AudioSource* s = source.Get(); s && completeSound) completeSound->Play(*s, Random::Value());
}

void GoalBase::Fail() {
    if (IsFailed || IsComplete()) return;
    // The score is the value in hundredths, rounded down: 3.456 seconds give 345. It is clamped
    // before the cast, because converting a double outside the range of int is undefined.
    const int score = static_cast<int>(std::clamp(std::floor(double(_currentValue) * 100), 0.0, 2147483647.0));
    SendProgression(ProgressionStatus::Fail, &score);
    // Listeners and OnFailed run before the flag is set, so they still read IsFailed as false.
    MissionFailed.Invoke();
    OnFailed();
    IsFailed = true;
    if (AudioSource* s = source.Get(); s && failSound) failSound->Play(*s, Random::Value());
}

void GoalBase::OnResurrected() {
    // The value is left alone: the attempt goes on from the count it had reached.
    IsFailed = false;
    if (AudioSource* s = source.Get()) s->Stop();  // cuts a fail sound still playing
    OnPlayerResurrected();
}

void GoalBase::Describe(TypeBuilder<GoalBase>& t) {
    t.Field("_targetValue", &GoalBase::_targetValue)
        .Field("failSound", &GoalBase::failSound)
        .Field("completeSound", &GoalBase::completeSound);
}

}  // namespace bf
