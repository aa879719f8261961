#pragma once
// The rewarded ad of the unit-id network: one instance that survives scene loads keeps an ad
// loaded, shows it over the game with the given canvas hidden, and turns the network's reward
// notice into Rewarded, raised a tenth of a second of real time later by the deferred calls.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/platform/ads/UnitAdNetwork.h"

namespace bf {

class Canvas;
template <class T>
class TypeBuilder;

class RewAd : public Behaviour {
public:
    std::string rewardedUnitId;                  // the network's ad unit; empty: the project's
    std::unique_ptr<RewardedUnitAd> rewardedAd;  // null until Init
    static inline Event<> Rewarded;              // the viewer earned the reward
    Ref<Canvas> canvas;                          // hidden while the ad shows
    static inline Ref<RewAd> instance;

    // The one entry point of the end screen. With the Russian system language the placement
    // network's manager shows its ad instead and no canvas is hidden.
    static void ShowAd(Canvas* canvasNeedToHide);
    // Whether ShowAd would show an ad now (either network's).
    static bool AdReady();
    // Makes and loads the ad (again: the previous ad object is let go first).
    void Init();
    bool IsLoaded() const;

    ~RewAd() override;
    void OnCreate() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<RewAd>& t);

private:
    void Reload();
    void Reward(const AdReward& reward);

    bool rewardDue = false;  // a show was asked for and has not rewarded yet
};

}  // namespace bf
