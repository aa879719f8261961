#pragma once
// A rewarded-ad network addressed by placement id: started with a game id and a test-mode flag,
// it reports to one listener when a placement is ready, on errors, when an ad starts and when
// it finishes with its result. Our house network implements it; a real network's SDK can stand
// behind the same class (see the README's developer notes).
#include <string>

namespace bf {

enum class PlacementResult { Failed, Skipped, Finished };

class PlacementAdListener {
public:
    virtual ~PlacementAdListener() = default;
    virtual void OnAdReady(const std::string& placementId) = 0;
    virtual void OnAdError(const std::string& message) = 0;
    virtual void OnAdStarted(const std::string& placementId) = 0;
    virtual void OnAdFinished(const std::string& placementId, PlacementResult result) = 0;
};

class PlacementAdNetwork {
public:
    virtual ~PlacementAdNetwork() = default;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsInitialized() const = 0;
    // The listener hears every notice from now on (one at a time; null for none). The caller
    // clears it before the listener goes away.
    virtual void SetListener(PlacementAdListener* listener) = 0;
    virtual PlacementAdListener* Listener() const = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    virtual void Show(const std::string& placementId) = 0;
    // Once a frame with the frame's real time, for the network's own timers.
    virtual void Tick(float /*unscaledDeltaTime*/) {}
};

}  // namespace bf
