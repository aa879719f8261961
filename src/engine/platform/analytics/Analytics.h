#pragma once
// The analytics the game talks to: our provider unless a real service's SDK was put in its place
// with Use. Pumped once a frame by the AnalyticsSystem.
#include <memory>

#include "engine/core/EngineSystem.h"
#include "engine/platform/analytics/AnalyticsSdk.h"

namespace bf {

class Analytics {
public:
    // Made on first use from the project's settings.
    static AnalyticsSdk& Sdk();
    static void Use(std::unique_ptr<AnalyticsSdk> sdk);
    // Flushes and drops the SDK; the next use makes a fresh one (a new engine, a test).
    static void Reset();
};

// Pumps the uploads at the start of each frame (after the finished requests were delivered);
// flushes and lets go of the SDK when the engine ends.
class AnalyticsSystem : public EngineSystem {
public:
    ~AnalyticsSystem() override;
    void SampleInput() override;
};

}  // namespace bf
