#pragma once
// The rewarded video of the placement network, used with the Russian system language: one
// instance that survives scene loads, the network's listener. Game time stands still while its
// ad plays; Rewarded is raised when the rewarded placement was watched to the end.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/platform/ads/PlacementAdNetwork.h"

namespace bf {

template <class T>
class TypeBuilder;

class AltAdsManager : public Behaviour, public PlacementAdListener {
public:
    static inline Ref<AltAdsManager> instance;
    // Left empty in the scene, they take the project's settings (/services/ads).
    bool testMode = ProjectTestMode();  // the network shows test ads
    std::string gameId;                 // the game at the network
    std::string rewardId;               // the rewarded video's placement
    static inline Event<> Rewarded;

    static void ShowRewarded();
    // Whether ShowRewarded would show the rewarded placement now.
    static bool RewardedReady();
    static bool ProjectTestMode();

    void OnAdReady(const std::string& placementId) override;
    void OnAdError(const std::string& message) override;
    void OnAdStarted(const std::string& placementId) override;
    void OnAdFinished(const std::string& placementId, PlacementResult result) override;

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<AltAdsManager>& t);

private:
    bool removed = false;     // a copy that took itself away at creation
    bool showAsked = false;   // a show was asked for and has not finished yet
    bool playing = false;     // started, game time stopped
};

}  // namespace bf
