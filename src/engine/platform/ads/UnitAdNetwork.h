#pragma once
// A rewarded-ad network addressed by ad unit id: started once with a completion, then one
// rewarded-ad object per unit that loads, tells whether it is loaded, shows, and reports when it
// was closed and when the viewer earned the reward. Our house network implements it; a real
// network's SDK can stand behind the same two classes (see the README's developer notes).
#include <functional>
#include <memory>
#include <string>

namespace bf {

struct AdInitStatus {
    bool ready = true;
    std::string description;  // the network's own words, for the log
};

struct AdRequest {};  // the default request: no keywords, no targeting

struct AdReward {
    std::string type;
    double amount = 0;
};

class RewardedUnitAd {
public:
    virtual ~RewardedUnitAd() = default;
    // Notices, on the main thread. Closed comes whenever the ad is dismissed, reward or not;
    // the reward only when the viewer watched to the end, before the closed notice.
    std::function<void()> onAdClosed;
    std::function<void(const AdReward&)> onUserEarnedReward;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded ad over the game; nothing when none is loaded.
    virtual void Show() = 0;
    // Lets go of the ad loaded or shown; the object may load again afterwards.
    virtual void Destroy() = 0;
};

class UnitAdNetwork {
public:
    virtual ~UnitAdNetwork() = default;
    // `onComplete` runs once, on the main thread, when the network is ready.
    virtual void Initialize(std::function<void(const AdInitStatus&)> onComplete) = 0;
    virtual std::unique_ptr<RewardedUnitAd> CreateRewardedAd(const std::string& adUnitId) = 0;
    // Once a frame with the frame's real time, for the network's own timers.
    virtual void Tick(float /*unscaledDeltaTime*/) {}
};

}  // namespace bf
