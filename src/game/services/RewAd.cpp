#include "game/services/RewAd.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Application.h"
#include "engine/platform/ads/AdNetworks.h"
#include "engine/platform/ads/SponsoredCard.h"
#include "engine/ui/Canvas.h"
#include "game/core/SmartInvoke.h"
#include "game/services/AltAdsManager.h"
#include "game/ui/BlocksPause.h"

namespace bf {
namespace {
constexpr float kRewardDelay = 0.1f;  // seconds of real time between the notice and Rewarded
}

RewAd::~RewAd() = default;

void RewAd::OnCreate() {
    if (instance) {
        Destroy(this);
        return;
    }
    instance.Reset(this);
    Owner().KeepAcrossScenes();
    // Play is never paused over a sponsored card (its countdown runs on real time anyway).
    static bool blocking = false;
    if (!blocking) BlocksPause::AddCheck([] { return SponsoredCard::Showing() != nullptr; });
    blocking = true;
    if (rewardedUnitId.empty()) rewardedUnitId = ProjectSettings::String("/services/ads/rewardedUnitId");
}

void RewAd::OnDestroy() {
    if (rewardedAd) rewardedAd->Destroy();
    rewardedAd.reset();
    if (instance.Get() == this) instance.Reset();
}

void RewAd::Init() {
    if (rewardedAd) rewardedAd->Destroy();
    rewardedAd = AdNetworks::Unit().CreateRewardedAd(rewardedUnitId);
    rewardedAd->onAdClosed = [this] { Reload(); };
    rewardedAd->onUserEarnedReward = [this](const AdReward& r) { Reward(r); };
    Reload();
}

bool RewAd::IsLoaded() const { return rewardedAd && rewardedAd->IsLoaded(); }

void RewAd::Reload() {
    rewardDue = false;  // a closed ad rewards no more
    if (Canvas* c = canvas.Get()) c->SetEnabled(true);
    if (!rewardedAd) return;
    rewardedAd->Destroy();
    rewardedAd->LoadAd(AdRequest{});
}

void RewAd::Reward(const AdReward&) {
    // At most one reward per show asked for: a repeated notice, or one for a show the game never
    // asked for, pays nothing.
    if (!rewardDue) return;
    rewardDue = false;
    SmartInvoke::Invoke([] { Rewarded.Invoke(); }, kRewardDelay, "", false);
}

bool RewAd::AdReady() {
    if (Application::GetSystemLanguage() == SystemLanguage::Russian) return AltAdsManager::RewardedReady();
    const RewAd* self = instance.Get();
    return self && self->IsLoaded();
}

void RewAd::ShowAd(Canvas* canvasNeedToHide) {
    if (Application::GetSystemLanguage() == SystemLanguage::Russian) {
        AltAdsManager::ShowRewarded();
        return;
    }
    RewAd* self = instance.Get();
    // Before the network has started, or without an ad object, the ad is simply not loaded.
    if (!self || !self->IsLoaded()) return;
    self->canvas.Reset(canvasNeedToHide);
    if (canvasNeedToHide) canvasNeedToHide->SetEnabled(false);
    self->rewardDue = true;
    self->rewardedAd->Show();
}

void RewAd::Describe(TypeBuilder<RewAd>& t) { t.Field("rewardedUnitId", &RewAd::rewardedUnitId).Method("Init", &RewAd::Init); }

}  // namespace bf
