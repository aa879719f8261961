#pragma once
// Our own network behind UnitAdNetwork: it starts at once, "loads" an ad after the configured
// delay with the configured fill rate, and shows the sponsored card.
#include <random>

#include "engine/platform/ads/HouseAdSettings.h"
#include "engine/platform/ads/SponsoredCard.h"
#include "engine/platform/ads/UnitAdNetwork.h"

namespace bf {

class HouseUnitAds : public UnitAdNetwork {
public:
    explicit HouseUnitAds(HouseAdSettings settings = HouseAdSettings::FromProject(), bool testMode = false);
    ~HouseUnitAds() override;

    void Initialize(std::function<void(const AdInitStatus&)> onComplete) override;
    std::unique_ptr<RewardedUnitAd> CreateRewardedAd(const std::string& adUnitId) override;
    void Tick(float unscaledDeltaTime) override;

    HouseAdSettings settings;
    bool testMode = false;

private:
    class Ad;
    friend class Ad;
    std::vector<Ad*> ads;  // alive, ticked each frame
    std::function<void(const AdInitStatus&)> pendingInit;
    std::mt19937 random{std::random_device{}()};
};

}  // namespace bf
