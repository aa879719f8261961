#pragma once
// The two rewarded-ad networks the game talks to: our house networks unless a real network's
// SDK was put in their place with Use. Ticked once a frame by the AdSystem.
#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/platform/ads/PlacementAdNetwork.h"
#include "engine/platform/ads/UnitAdNetwork.h"

namespace bf {

class AdNetworks {
public:
    // Made on first use from the project's settings.
    static UnitAdNetwork& Unit();
    static PlacementAdNetwork& Placement();
    static void UseUnit(std::unique_ptr<UnitAdNetwork> network);
    static void UsePlacement(std::unique_ptr<PlacementAdNetwork> network);
    // Drops both; the next use makes fresh house networks (a new engine, a test).
    static void Reset();
    static void Tick(float unscaledDeltaTime);
};

// Ticks the networks at the start of each frame, before input.
class AdSystem : public EngineSystem {
public:
    ~AdSystem() override;
    void SampleInput() override;
};

}  // namespace bf
