/*
 * Serves rewarded ads from timers and a random draw: an ad goes from Idle through Loading to
 * Loaded, then Showing while its card is up, and back to Idle. The network's Tick drives this,
 * first the pending start-up notice and then the registered ads, so nothing loads or counts down
 * without it. Ads and network point at each other, and whichever goes first clears the link.
 */
#include "engine/platform/ads/HouseUnitAds.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace bf {

class HouseUnitAds::Ad : public RewardedUnitAd {
public:
    Ad(HouseUnitAds& network, std::string unitId) : network(&network), unitId(std::move(unitId)) {
        network.ads.push_back(this);
    }
    ~Ad() override {
        if (network) network->ads.erase(std::remove(network->ads.begin(), network->ads.end(), this), network->ads.end());
    }

    void LoadAd(const AdRequest&) override {
        // A reload on top of a loaded ad starts over, but a card on screen keeps its state.
        if (state == State::Showing) return;
        state = State::Loading;
        left = network ? network->settings.loadDelaySeconds : 0;
    }
    bool IsLoaded() const override { return state == State::Loaded; }

    void Show() override {
        if (state != State::Loaded || !network) return;
        // Open runs neither notice before it returns, so setting the state after it cannot undo
        // the Idle of an ended card.
        const bool opened = card.Open(
            network->settings.watchSeconds, network->settings.holdSeconds, network->testMode,
            [this] {
                if (onUserEarnedReward) onUserEarnedReward(AdReward{"revive", 1});
            },
            [this](SponsoredCard::End) {
                // Idle comes before the notice so that a handler can call LoadAd at once; watched,
                // closed early and interrupted all end here.
                state = State::Idle;
                if (onAdClosed) onAdClosed();
            });
        state = opened ? State::Showing : State::Idle;
        if (opened) return;
        // Shown and gone at once: the game gets its closed notice, as for any dismissed ad.
        LogWarning("rewarded ad {}: the card could not open", unitId);
        if (onAdClosed) onAdClosed();
    }

    void Destroy() override {
        card.Dismiss();
        state = State::Idle;
    }

    void Tick(float dt) {
        if (state == State::Loading) {
            left -= dt;
            if (left > 0) return;
            state = network && network->settings.DrawFill(network->random) ? State::Loaded : State::Idle;
            if (state == State::Idle) LogInfo("rewarded ad {}: no fill", unitId);
        } else if (state == State::Showing) {
            card.Tick(dt);
        }
    }

    HouseUnitAds* network;

private:
    enum class State { Idle, Loading, Loaded, Showing };
    std::string unitId;
    State state = State::Idle;
    float left = 0;
    SponsoredCard card;
};

HouseUnitAds::HouseUnitAds(HouseAdSettings s, bool test) : settings(s), testMode(test) {}

HouseUnitAds::~HouseUnitAds() {
    for (Ad* ad : ads) ad->network = nullptr;
}

void HouseUnitAds::Initialize(std::function<void(const AdInitStatus&)> onComplete) {
    // Completes on the next tick, as a network does after its own start-up.
    pendingInit = std::move(onComplete);
}

std::unique_ptr<RewardedUnitAd> HouseUnitAds::CreateRewardedAd(const std::string& adUnitId) {
    return std::make_unique<Ad>(*this, adUnitId);
}

void HouseUnitAds::Tick(float dt) {
    if (pendingInit) {
        // Moved out first, so the callback runs once and may call Initialize again without its new
        // request being cleared.
        auto done = std::move(pendingInit);
        pendingInit = nullptr;
        done(AdInitStatus{true, "house ads ready"});
    }
    // By index: a notice may create or destroy ads (one may then wait a frame for its tick).
    for (std::size_t i = 0; i < ads.size(); ++i) ads[i]->Tick(dt);
}

}  // namespace bf
