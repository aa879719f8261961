/*
 * Keeps the run's tallies and takes the player from the end of a mission to the next scene or back
 * into play. ShowReward starts the Rewarding coroutine, which animates, pays through GrantReward
 * and ends in ShowStats; ShowStats stops the counting, writes the texts and fades the graphics in.
 * An earned ad comes back through OnRewardedShowed, which either adds experience or undoes what
 * ShowStats did and resumes the counting. The goal's state at that moment picks the branch. All
 * fades of the screen share one routine, so a new one replaces the one in progress.
 */
#include "game/ui/EndScreen.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "game/core/ExtensionMethods.h"
#include "game/localization/LangAdapter.h"
#include "game/missions/GoalBase.h"
#include "game/missions/Inventory.h"
#include "game/missions/Item.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestView.h"
#include "game/missions/Xp.h"
#include "game/services/AltAdsManager.h"
#include "game/services/RewAd.h"
#include "game/ui/Announcer.h"
#include "game/ui/Curtain.h"
#include "game/ui/TimedProgress.h"

namespace bf {
namespace {

constexpr float kRewardStartScale = 4;
constexpr float kCurtainTime = 1;  // seconds the curtain takes to close before a scene change
constexpr Color kTransparentWhite{1, 1, 1, 0};

// A missing entry becomes an empty label, so the statistics then show the bare number.
std::string Entry(const char* name) { return LangAdapter::FindEntry("Gameplay", name).value_or(""); }

void SetAlpha(Graphic& g, float alpha) { g.color.a = alpha; }

// Null is accepted here and in SetColor because the reward may have only an image or only a text.
void SetScale(Graphic* g, float scale) {
    if (g) g->GetTransform().SetLocalScale(Vector3(scale));
}

void SetColor(Graphic* g, Color c) {
    if (g) g->color = c;
}

}  // namespace

void EndScreen::OnCreate() {
    canvasScaler.Reset(FindInParents<CanvasScaler>(true));
    Instance.Reset(this);
    RewAd::Rewarded.Subscribe(this, &EndScreen::OnRewardedShowed);
    AltAdsManager::Rewarded.Subscribe(this, &EndScreen::OnRewardedShowed);
    // Starts from the state that Fading keeps: a graphic at alpha 0 is also disabled. Fading skips
    // graphics already at their target, so one left enabled at 0 would not be switched off by a
    // fade to 0.
    for (const Ref<Graphic>& ref : maskableGraphics) {
        if (Graphic* g = ref.Get()) {
            SetAlpha(*g, 0);
            g->SetEnabled(false);
        }
    }
}

void EndScreen::OnStart() {
    SubscribeXpCount();
    SetBlockingPause(false);
}

void EndScreen::SetBlockingPause(bool value) {
    if (SceneObject* blocker = pauseBlocker.Get()) blocker->SetActive(value);
}

void EndScreen::OnDestroy() {
    UnsubscribeXpCount();
    RewAd::Rewarded.Unsubscribe(this, &EndScreen::OnRewardedShowed);
    AltAdsManager::Rewarded.Unsubscribe(this, &EndScreen::OnRewardedShowed);
    // Another screen may have taken Instance over by now; only its own registration is cleared.
    if (Instance.Get() == this) Instance.Reset();
}

void EndScreen::Update() {
    if (countingSurvivalTime) survivalTime += Time::deltaTime;
}

void EndScreen::AddXpCount(int value) { xpCount += value; }

void EndScreen::SubscribeXpCount() {
    // Once only: a count subscribed twice would count every gain twice.
    if (xpSubscribed) return;
    // Without an Xp object the flag stays false, so the call made after a revival tries again.
    if (Xp* xp = Xp::Instance.Get()) {
        xp->XpChanged.Subscribe(this, &EndScreen::AddXpCount);
        xpSubscribed = true;
    }
}

void EndScreen::UnsubscribeXpCount() {
    if (!xpSubscribed) return;
    // The flag is cleared even if the Xp object is already gone, so a later subscription is not
    // refused.
    xpSubscribed = false;
    if (Xp* xp = Xp::Instance.Get()) xp->XpChanged.Unsubscribe(this, &EndScreen::AddXpCount);
}

bool EndScreen::GoalComplete() {
    const GoalBase* goal = GoalBase::Instance.Get();
    return goal && goal->IsComplete();
}

// Completion wins over failure. With no goal in the scene both this and GoalComplete are false:
// the statistics then show the failed buttons, and an ad reward changes nothing.
bool EndScreen::GoalFailed() {
    const GoalBase* goal = GoalBase::Instance.Get();
    return goal && goal->IsFailed && !goal->IsComplete();
}

// The general format drops trailing zeros: 90.0 gives "90" and 12.5 gives "12.5".
std::string EndScreen::SurvivalTimeText(float seconds) { return fmt::format("{:.7g}", seconds); }

// Freezes the tallies before writing them. With the subscription gone, xpCount stays the run's own
// figure, so experience that OnRewardedShowed adds later is not counted into it and does not
// enlarge the next ad's grant.
void EndScreen::ShowStats() {
    ++statsShown;
    SetBlockingPause(true);
    countingSurvivalTime = false;
    UnsubscribeXpCount();
    if (Text* t = killsText.Get()) t->text = Entry("KillCount") + std::to_string(killCount);
    if (Text* t = surviveTimeText.Get()) t->text = Entry("SurviveTimeCount") + SurvivalTimeText(survivalTime);
    if (Text* t = xpField.Get()) t->text = Entry("XpCount") + std::to_string(xpCount);
    const bool complete = GoalComplete();
    for (const Ref<SceneObject>& o : onCompleteButtons)
        if (SceneObject* b = o.Get()) b->SetActive(complete);
    for (const Ref<SceneObject>& o : onFailedButtons)
        if (SceneObject* b = o.Get()) b->SetActive(!complete);
    Fade(1, nullptr);
}

void EndScreen::Fade(float targetAlpha, std::function<void()> callback) {
    // The stopped fade never reaches its end, so its callback is dropped. A fade whose callback
    // matters, such as the scene load in ChangeScene, must not be replaced by another.
    if (fading) StopRoutine(fadeRoutine);
    fading = true;
    fadeRoutine = StartRoutine(Fading(targetAlpha, std::move(callback)));
}

Coroutine EndScreen::Fading(float targetAlpha, std::function<void()> callback) {
    const float target = Clamp01(targetAlpha);
    // Waiting a frame first lets Fade store the handle before the end of this coroutine clears it,
    // even when every graphic is already at the target and the loop ends at once.
    co_await NextFrame{};
    for (;;) {
        bool changed = false;
        for (const Ref<Graphic>& ref : maskableGraphics) {
            Graphic* g = ref.Get();
            // The exact comparison works because the last step assigns target itself instead of a
            // computed value near it.
            if (!g || g->color.a == target) continue;
            const float distance = std::abs(g->color.a - target);
            // A constant rate of fadeSpeed per second; the last step lands on the target. No
            // speed at all fades at once rather than never.
            const float t = fadeSpeed > 0 ? Time::deltaTime * fadeSpeed / distance : 1.0f;
            const float alpha = t >= 1 ? target : Lerp(g->color.a, target, t);
            SetAlpha(*g, alpha);
            g->SetEnabled(alpha > 0);
            changed = true;
        }
        if (!changed) break;
        co_await NextFrame{};
    }
    // Cleared before the callback, which may start another fade: that Fade would otherwise stop
    // this finished routine, and clearing afterwards would lose the new handle.
    fading = false;
    fadeRoutine = {};
    if (callback) callback();
}

// Ignored while a reward is running, so a second call can't restart the animation or reopen the
// payment by resetting rewardGranted.
void EndScreen::ShowReward() {
    if (rewardRunning) return;
    if (Announcer* announcer = Announcer::Instance.Get()) announcer->PlayImpactSound();
    rewardRunning = true;
    rewardGranted = false;
    SetBlockingPause(true);
    // Kept so that OnPause pays the same quest as the coroutine, even if currentQuest changes
    // during the animation.
    rewardQuest = QuestView::currentQuest;
    StartRoutine(Rewarding(rewardQuest));
}

// Reached from the end of Rewarding and from OnPause, whichever comes first. The flag is set
// before anything is paid, and also when there is no quest. A quest without a reward item is still
// completed.
void EndScreen::GrantReward(const Quest* quest) {
    if (rewardGranted) return;
    rewardGranted = true;
    if (!quest) return;  // a mission played without a quest pays nothing
    if (quest->reward)
        if (Inventory* inventory = Inventory::Instance()) inventory->AddProgress(quest->reward, quest->RewardAmount() / 100);
    quest->CompleteQuest();
}

// Runs in three stages (fade in, shake, fade out) and then pays. The payment and ShowStats stand
// outside the condition, so a mission with nothing to show still gets both, without a wait.
Coroutine EndScreen::Rewarding(const Quest* quest) {
    Image* image = rewardImage.Get();
    Text* text = rewardText.Get();
    // Without a quest or a reward item there is nothing to show.
    if (quest && quest->reward && (image || text)) {
        if (image) {
            image->sprite = quest->reward->UnlockImage;
            image->SetEnabled(true);
        }
        if (text) {
            text->text = QuestView::RewardText(quest->RewardAmount());
            text->SetEnabled(true);
        }
        // Colour and scale follow one amount: 0 is transparent at four times the size, 0.5 is half
        // opaque at 2.5 times, 1 is opaque white at normal size. Fading out passes 1 - i to run
        // the same path backwards.
        auto show = [&](float amount) {
            const Color c = Lerp(kTransparentWhite, Color::white, amount);
            const float scale = Lerp(kRewardStartScale, 1.0f, amount);
            SetColor(image, c);
            SetColor(text, c);
            SetScale(image, scale);
            SetScale(text, scale);
        };
        show(0);
        float i = 0;
        co_await NextFrame{};
        // Fade in, shrinking into place.
        for (;;) {
            // With fadeSpeed 2 the fade takes half a second; a speed of zero or less finishes in
            // one step, as in Fading.
            i = fadeSpeed > 0 ? i + Time::deltaTime * fadeSpeed : 1.0f;
            show(i);
            if (i >= 1) break;
            co_await NextFrame{};
        }
        // The resting places are read once, after the shrink. Each shake offset is added to these
        // and not to the current position, so the offsets don't add up and carry the reward away.
        const Vector3 imagePos = image ? image->GetTransform().Position() : Vector3(0);
        const Vector3 textPos = text ? text->GetTransform().Position() : Vector3(0);
        Outline* outline = text ? text->GetComponent<Outline>() : nullptr;
        // Fits the shake radius to the canvas; without a scaler the radius is used as it stands.
        const float relative = canvasScaler ? ExtensionMethods::GetRelative4K(*canvasScaler) : 1.0f;
        i = 0;
        co_await NextFrame{};
        // Shake, the outline flashing with it.
        for (;;) {
            i = AdvanceProgress(i, Time::deltaTime, rewardShakeTime);
            const float s = SwellOf(i);
            // A new random direction each frame, shared by image and text so that they move as
            // one. The swell sets both the distance and the brightness of the outline.
            const float a = ScreenRandom().Range(0.0f, 2 * Pi);
            const float r = Lerp(0.0f, rewardShakeRadius * relative, s);
            const Vector3 offset = Vector3(std::cos(a), std::sin(a), 0) * r;
            if (image) image->GetTransform().SetPosition(imagePos + offset);
            if (text) text->GetTransform().SetPosition(textPos + offset);
            if (outline) outline->effectColor = Lerp(Color::black, Color::white, s);
            if (i >= 1) break;
            co_await NextFrame{};
        }
        co_await PauseFor(rewardDelayTime);
        i = 0;
        co_await NextFrame{};
        // Fade out, growing back.
        for (;;) {
            i = fadeSpeed > 0 ? i + Time::deltaTime * fadeSpeed : 1.0f;
            show(1 - i);
            if (i >= 1) break;
            co_await NextFrame{};
        }
    }
    GrantReward(quest);
    // Cleared before ShowStats, so RewardRunning is already false when the statistics come up.
    rewardRunning = false;
    ShowStats();
}

void EndScreen::OnPause(bool paused) {
    // A run completed is paid before the app may be killed in the background; the animation
    // then goes on and pays nothing more.
    if (!paused || !rewardRunning || rewardGranted) return;
    // Sets rewardGranted, so the GrantReward call at the end of Rewarding returns early while
    // ShowStats still follows.
    GrantReward(rewardQuest);
    SettingsStore::Save();
}

Canvas* EndScreen::AdCanvas() const {
    const CanvasScaler* scaler = canvasScaler.Get();
    return scaler ? scaler->GetComponent<Canvas>() : nullptr;
}

bool EndScreen::AdReady() { return RewAd::AdReady(); }

// Only makes the request. The result arrives through the Rewarded events subscribed to in
// OnCreate, so nothing is granted here.
void EndScreen::ShowRewardedAd() {
    if (!AdReady()) return;  // ignored, as the ad service ignores a request with no ad loaded
    RewAd::ShowAd(AdCanvas());
}

void EndScreen::OnRewardedShowed() {
    if (GoalComplete()) {
        // Each ad grants the run's experience once more, and the text shows the sum of the grants:
        // with xpCount 120, the second ad makes it "120 + 240".
        ++adCount;
        if (Xp* xp = Xp::Instance.Get()) xp->AddXp(xpCount, true);
        if (Text* t = xpField.Get())
            t->text = Entry("XpCount") + std::to_string(xpCount) + " + " + std::to_string(xpCount * adCount);
        return;
    }
    // Only a dead player is revived: a second reward before the next death does nothing.
    if (!GoalFailed()) return;
    // Undoes ShowStats. The tallies are not reset, so kills, experience and time go on from where
    // the death left them. Resurrected is raised last, when the screen is already counting and no
    // longer blocks the pause.
    SubscribeXpCount();
    countingSurvivalTime = true;
    SetBlockingPause(false);
    Fade(0, nullptr);
    Resurrected.Invoke();
}

void EndScreen::ChangeScene(std::string sceneName) {
    auto load = [sceneName] { SceneManager::LoadScene(sceneName); };
    Curtain* curtain = Curtain::Instance.Get();
    if (curtain && curtain->Opened()) {
        // The screen fades while the curtain closes; the load hangs on the curtain alone, so this
        // fade needs no callback.
        Fade(0, nullptr);
        curtain->Close(kCurtainTime, load);
        return;
    }
    // Already closed (after a completed mission): the load follows the fade.
    Fade(0, load);
}

void EndScreen::ReloadCurrentScene() { ChangeScene(SceneManager::ActiveSceneName()); }

// Data refers to fields and methods by these strings, so they have to change together with it. The
// canvas scaler is absent because OnCreate looks it up.
void EndScreen::Describe(TypeBuilder<EndScreen>& t) {
    t.Field("onCompleteButtons", &EndScreen::onCompleteButtons)
        .Field("onFailedButtons", &EndScreen::onFailedButtons)
        .Field("killsText", &EndScreen::killsText)
        .Field("surviveTimeText", &EndScreen::surviveTimeText)
        .Field("xpField", &EndScreen::xpField)
        .Field("fadeSpeed", &EndScreen::fadeSpeed)
        .Field("maskableGraphics", &EndScreen::maskableGraphics)
        .Field("rewardImage", &EndScreen::rewardImage)
        .Field("rewardText", &EndScreen::rewardText)
        .Field("rewardShakeTime", &EndScreen::rewardShakeTime)
        .Field("rewardShakeRadius", &EndScreen::rewardShakeRadius)
        .Field("rewardDelayTime", &EndScreen::rewardDelayTime)
        .Field("pauseBlocker", &EndScreen::pauseBlocker)
        .Method("ShowRewardedAd", &EndScreen::ShowRewardedAd)
        .Method("ReloadCurrentScene", &EndScreen::ReloadCurrentScene)
        .Method("ChangeScene", &EndScreen::ChangeScene);
}

}  // namespace bf
