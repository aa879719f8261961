#pragma once
// Our own network behind PlacementAdNetwork: after Initialize the configured placement, and any
// other once asked about, "loads" after the
// configured delay with the configured fill rate; Show plays the sponsored card and reports
// started, then finished (watched to the end), skipped (closed early) or, when the card is cut
// off by a scene change, an error.
#include <random>
#include <string>
#include <map>

#include "engine/platform/ads/HouseAdSettings.h"
#include "engine/platform/ads/PlacementAdNetwork.h"
#include "engine/platform/ads/SponsoredCard.h"

namespace bf {

class HousePlacementAds : public PlacementAdNetwork {
public:
    explicit HousePlacementAds(HouseAdSettings settings = HouseAdSettings::FromProject());

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsInitialized() const override { return initialized; }
    void SetListener(PlacementAdListener* l) override { listener = l; }
    PlacementAdListener* Listener() const override { return listener; }
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;
    void Tick(float unscaledDeltaTime) override;

    HouseAdSettings settings;
    const std::string& GameId() const { return gameId; }
    bool TestMode() const { return testMode; }

private:
    struct Placement {
        bool ready = false;
        float left = 0;  // seconds until the next load completes
    };
    Placement& Slot(const std::string& id) const;

    bool initialized = false, testMode = false;
    std::string gameId, showingId;
    PlacementAdListener* listener = nullptr;
    // Node-based: a listener may ask about a new placement while the loads are ticked.
    mutable std::map<std::string, Placement> placements;
    SponsoredCard card;
    std::mt19937 random{std::random_device{}()};
};

}  // namespace bf
