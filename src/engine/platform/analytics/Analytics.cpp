/*
 * Holds the one SDK instance the program uses: made on first request, pumped once a frame only if
 * it already exists, and flushed before Reset drops it.
 */
#include "engine/platform/analytics/Analytics.h"

#include "engine/platform/analytics/AnalyticsProvider.h"

namespace bf {
namespace {

std::unique_ptr<AnalyticsSdk> sdk;

}  // namespace

AnalyticsSdk& Analytics::Sdk() {
    if (!sdk) sdk = std::make_unique<AnalyticsProvider>();
    return *sdk;
}

void Analytics::Use(std::unique_ptr<AnalyticsSdk> s) { sdk = std::move(s); }

void Analytics::Reset() {
    if (sdk) sdk->Flush();
    sdk.reset();
}

AnalyticsSystem::~AnalyticsSystem() { Analytics::Reset(); }

void AnalyticsSystem::SampleInput() {
    if (sdk) sdk->Pump();
}

}  // namespace bf
