#pragma once
// The game's services in a headless world: the system language chosen for the test, and ad
// networks that the test drives by hand.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../core/GameWorld.h"
#include "engine/platform/ads/AdNetworks.h"

namespace bf::test {

// Sets LC_ALL for the test's lifetime.
class SystemLocale {
public:
    explicit SystemLocale(const char* locale) {
        if (const char* old = std::getenv("LC_ALL")) before = old;
        setenv("LC_ALL", locale, 1);
    }
    ~SystemLocale() {
        if (before) setenv("LC_ALL", before->c_str(), 1);
        else unsetenv("LC_ALL");
    }

private:
    std::optional<std::string> before;
};

// A unit-id network whose ads load at once and whose notices the test sends.
struct FakeUnitAds : UnitAdNetwork {
    struct Ad : RewardedUnitAd {
        FakeUnitAds* network;
        bool loaded = false, shown = false;
        explicit Ad(FakeUnitAds* n) : network(n) { ++network->alive; }
        ~Ad() override { --network->alive; }
        void LoadAd(const AdRequest&) override {
            ++network->loads;
            loaded = network->fills;
        }
        bool IsLoaded() const override { return loaded; }
        void Show() override {
            shown = loaded;
            loaded = false;
        }
        void Destroy() override {
            ++network->destroys;
            loaded = shown = false;
        }
        void Earn() {
            if (onUserEarnedReward) onUserEarnedReward(AdReward{"coins", 1});
        }
        void Close() {
            if (onAdClosed) onAdClosed();
        }
    };

    void Initialize(std::function<void(const AdInitStatus&)> done) override {
        ++initializations;
        pending = std::move(done);
    }
    std::unique_ptr<RewardedUnitAd> CreateRewardedAd(const std::string& id) override {
        unitIds.push_back(id);
        auto ad = std::make_unique<Ad>(this);
        last = ad.get();
        return ad;
    }
    void Complete() {
        if (auto done = std::move(pending)) done(AdInitStatus{});
    }

    int initializations = 0, alive = 0, loads = 0, destroys = 0;
    bool fills = true;
    std::vector<std::string> unitIds;
    Ad* last = nullptr;
    std::function<void(const AdInitStatus&)> pending;
};

// A placement network that is ready when told and records what it was asked.
struct FakePlacementAds : PlacementAdNetwork {
    void Initialize(const std::string& id, bool test) override {
        ++initializations;
        gameId = id;
        testMode = test;
    }
    bool IsInitialized() const override { return initializations > 0; }
    void SetListener(PlacementAdListener* l) override { listener = l; }
    PlacementAdListener* Listener() const override { return listener; }
    bool IsReady(const std::string&) const override { return ready; }
    void Show(const std::string& id) override { shown.push_back(id); }

    int initializations = 0;
    std::string gameId;
    bool testMode = false, ready = true;
    PlacementAdListener* listener = nullptr;
    std::vector<std::string> shown;
};

}  // namespace bf::test
