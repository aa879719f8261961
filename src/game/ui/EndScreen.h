#pragma once
// The run's end screen. During the run it counts kills, the experience gained and the time
// survived; a completed mission shows its reward over the closed curtain, pays it and completes
// the quest; then the statistics fade in with the buttons of a completed or a failed mission. A
// rewarded ad watched from it revives the player (failed) or grants the run's experience again
// (completed). Its buttons leave the scene through the curtain.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;
class Canvas;
class CanvasScaler;
class Graphic;
class Image;
class Outline;
class Quest;
class SceneObject;
class Text;

class EndScreen : public Behaviour {
public:
    // Pauses before the inventory and the experience bar, so that a reward paid on pause is in
    // what they save.
    static constexpr int executionOrder = -10;

    static inline Ref<EndScreen> Instance;

    std::vector<Ref<SceneObject>> onCompleteButtons;  // active only when the mission is complete
    std::vector<Ref<SceneObject>> onFailedButtons;    // active only when it is not
    Ref<Text> killsText;
    Ref<Text> surviveTimeText;
    Ref<Text> xpField;
    float fadeSpeed = 2;  // alpha per second of the screen's fade, and rate of the reward's fades
    int killCount = 0;
    int xpCount = 0;
    float survivalTime = 0;  // seconds
    int adCount = 0;         // rewarded ads watched after a completed mission
    std::vector<Ref<Graphic>> maskableGraphics;  // the screen's graphics, faded together
    Ref<Image> rewardImage;
    Ref<Text> rewardText;  // with an outline
    float rewardShakeTime = 0.6f;   // seconds
    float rewardShakeRadius = 12;   // reference-resolution units
    float rewardDelayTime = 1;      // seconds of stillness after the shake
    Ref<CanvasScaler> canvasScaler;
    bool countingSurvivalTime = true;
    // Optional: active while the screen is up (reward or statistics), so that play is never
    // paused over it.
    Ref<SceneObject> pauseBlocker;

    Event<> Resurrected;

    // One more zombie killed by the player (not by a script).
    void AddKill() { ++killCount; }
    // The curtain has closed over a completed mission: the reward, then the statistics.
    void ShowReward();
    void ShowStats();
    // Asks the rewarded-ad service for an ad; nothing happens while none is ready.
    void ShowRewardedAd();
    // The ad service's report that the viewer earned the reward: a revival after a failed
    // mission, the run's experience once more after a completed one.
    void OnRewardedShowed();
    void ReloadCurrentScene();
    void ChangeScene(std::string sceneName);

    // Whether the rewarded-ad service has an ad to show now.
    static bool AdReady();

    // The canvas hidden while an ad plays: the one of the canvas scaler's object.
    Canvas* AdCanvas() const;
    bool RewardRunning() const { return rewardRunning; }
    // How often the statistics were shown: once per end of the run, again after each revival.
    int StatsShownCount() const { return statsShown; }

    // "12.5": survival seconds in the general format, up to seven significant digits.
    static std::string SurvivalTimeText(float seconds);

    void OnCreate() override;
    void OnStart() override;
    void Update() override;
    void OnPause(bool paused) override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<EndScreen>& t);

private:
    void AddXpCount(int value);
    void SubscribeXpCount();
    void UnsubscribeXpCount();
    void Fade(float targetAlpha, std::function<void()> callback);
    Coroutine Fading(float targetAlpha, std::function<void()> callback);
    Coroutine Rewarding(const Quest* quest);
    // Pays the quest's reward and completes it, once per run.
    void GrantReward(const Quest* quest);
    void SetBlockingPause(bool value);
    static bool GoalComplete();
    static bool GoalFailed();

    RoutineHandle fadeRoutine;
    bool fading = false;
    int statsShown = 0;
    bool xpSubscribed = false;
    bool rewardRunning = false;
    bool rewardGranted = false;
    const Quest* rewardQuest = nullptr;
};

}  // namespace bf
