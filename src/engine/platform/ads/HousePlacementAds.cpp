/*
 * Simulates a placement ad network with a countdown per placement and one shared card. A slot
 * counts down in Tick, becomes ready if the fill draw succeeds, and is used up by Show, which
 * opens the card and reports its outcome to the listener. Initialize must come first: until then
 * IsReady is false, and Show and Tick do nothing.
 */
#include "engine/platform/ads/HousePlacementAds.h"

#include "engine/core/Log.h"
#include "engine/data/ProjectSettings.h"

namespace bf {

HousePlacementAds::HousePlacementAds(HouseAdSettings s) : settings(s) {}

void HousePlacementAds::Initialize(const std::string& id, bool test) {
    gameId = id;
    testMode = test;
    initialized = true;
    // Creates the configured slot now, so its load runs before anyone asks for it.
    Slot(ProjectSettings::String("/services/ads/altPlacementId", "rewardedVideo"));
}

// Only a new slot gets the full delay, so asking again does not restart a running countdown.
// Asking about an unknown id is enough to start its load.
HousePlacementAds::Placement& HousePlacementAds::Slot(const std::string& id) const {
    auto [it, added] = placements.try_emplace(id);
    if (added) it->second.left = settings.loadDelaySeconds;
    return it->second;
}

bool HousePlacementAds::IsReady(const std::string& placementId) const {
    if (!initialized || card.IsOpen()) return false;
    return Slot(placementId).ready;
}

void HousePlacementAds::Show(const std::string& placementId) {
    if (!initialized) return;
    Placement& slot = Slot(placementId);
    if (!slot.ready || card.IsOpen()) {
        if (listener) listener->OnAdError("placement " + placementId + " is not ready");
        return;
    }
    // The ad is spent before the card opens, so a failed open also costs a new load.
    slot.ready = false;
    slot.left = settings.loadDelaySeconds;
    showingId = placementId;
    const bool opened = card.Open(settings.watchSeconds, settings.holdSeconds, testMode, nullptr,
                                  [this](SponsoredCard::End how) {
                                      // Copied because the member is cleared before the listener
                                      // hears the result; clearing it lets Tick load this slot
                                      // again.
                                      const std::string id = showingId;
                                      showingId.clear();
                                      if (!listener) return;
                                      if (how == SponsoredCard::End::Interrupted)
                                          listener->OnAdError("the ad for " + id + " was interrupted");
                                      else
                                          listener->OnAdFinished(id, how == SponsoredCard::End::Watched
                                                                         ? PlacementResult::Finished
                                                                         : PlacementResult::Skipped);
                                  });
    if (!opened) {
        showingId.clear();
        if (listener) listener->OnAdError("no scene to show placement " + placementId + " over");
        return;
    }
    if (listener) listener->OnAdStarted(placementId);
}

void HousePlacementAds::Tick(float dt) {
    if (!initialized) return;
    card.Tick(dt);
    for (auto& [id, slot] : placements) {
        // A ready slot keeps its ad, and the one on show waits until its card ends.
        if (slot.ready || id == showingId) continue;
        slot.left -= dt;
        // With a delay of 1.5 and ticks of 0.5, the third tick reaches 0 and draws.
        if (slot.left > 0) continue;
        slot.ready = settings.DrawFill(random);
        slot.left = settings.loadDelaySeconds;  // no fill: try again after another delay
        if (slot.ready && listener) listener->OnAdReady(id);
    }
}

}  // namespace bf
