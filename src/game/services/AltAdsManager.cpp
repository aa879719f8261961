/*
 * One instance owns the link to the placement network: it claims the static slot on creation, then
 * initialises the network and listens to it from OnStart until it is destroyed. ShowRewarded notes
 * that a show was asked for, and the listener calls then stop game time, restart it and settle
 * whether a reward is due. That note is used up by the first finish or error, so one request can't
 * pay twice.
 */
#include "game/services/AltAdsManager.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/TypeRegistry.h"
#include "engine/input/Application.h"
#include "engine/platform/ads/AdNetworks.h"

namespace bf {

void AltAdsManager::OnCreate() {
    if (instance || Application::GetSystemLanguage() != SystemLanguage::Russian) {
        // Destroying this copy still leads to OnDestroy; the flag keeps it from touching the
        // network or the real instance.
        removed = true;
        Destroy(this);
        return;
    }
    instance.Reset(this);
    Owner().KeepAcrossScenes();
    if (gameId.empty()) gameId = ProjectSettings::String("/services/ads/altGameId");
    if (rewardId.empty()) rewardId = ProjectSettings::String("/services/ads/altPlacementId", "rewardedVideo");
}

bool AltAdsManager::ProjectTestMode() {
    const nlohmann::json& v = ProjectSettings::Value("/services/ads/testMode");
    // Only an explicit false turns test ads off; a missing or non-boolean setting leaves them on.
    return !v.is_boolean() || v.get<bool>();
}

void AltAdsManager::OnStart() {
    if (removed) return;
    PlacementAdNetwork& network = AdNetworks::Placement();
    network.Initialize(gameId, testMode);
    network.SetListener(this);
}

void AltAdsManager::OnDestroy() {
    if (removed) return;
    PlacementAdNetwork& network = AdNetworks::Placement();
    // Clears the listener only while it is still this object, so a successor is not unhooked.
    if (network.Listener() == this) network.SetListener(nullptr);
    if (instance.Get() == this) instance.Reset();
}

bool AltAdsManager::RewardedReady() {
    const AltAdsManager* self = instance.Get();
    return self && AdNetworks::Placement().IsReady(self->rewardId);
}

void AltAdsManager::ShowRewarded() {
    AltAdsManager* self = instance.Get();
    // Also covers a null self, as RewardedReady is false without an instance.
    if (!RewardedReady()) return;
    PlacementAdNetwork& network = AdNetworks::Placement();
    // Set before the call, so a callback arriving during Show already finds it.
    self->showAsked = true;
    network.Show(self->rewardId);
}

void AltAdsManager::OnAdReady(const std::string&) {}

void AltAdsManager::OnAdError(const std::string&) {
    // An ad that started and then only failed must not leave the game standing still.
    if (playing) Time::timeScale = 1;
    playing = false;
    showAsked = false;
}

void AltAdsManager::OnAdStarted(const std::string&) {
    playing = true;
    Time::timeScale = 0;
}

void AltAdsManager::OnAdFinished(const std::string& placementId, PlacementResult result) {
    Time::timeScale = 1;
    playing = false;
    // One reward per show the game asked for, and only for the rewarded placement watched whole.
    const bool asked = showAsked;
    // Cleared before the event is raised, so a handler that asks for another show keeps its new
    // request.
    showAsked = false;
    if (asked && result == PlacementResult::Finished && placementId == rewardId) Rewarded.Invoke();
}

void AltAdsManager::Describe(TypeBuilder<AltAdsManager>& t) {
    t.Field("testMode", &AltAdsManager::testMode).Field("gameId", &AltAdsManager::gameId).Field("rewardId", &AltAdsManager::rewardId);
}

}  // namespace bf
