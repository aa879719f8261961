/*
 * Reads the house ad settings, checking each number separately so that one bad entry leaves the
 * others intact, and draws whether a load is filled.
 */
#include "engine/platform/ads/HouseAdSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/data/ProjectSettings.h"

namespace bf {
namespace {

// A fill rate of 1.7 becomes 1, while a string keeps the fallback. NaN is rejected first because
// clamp would let it through.
float Number(const char* pointer, float fallback, float lo, float hi) {
    const nlohmann::json& v = ProjectSettings::Value(pointer);
    if (!v.is_number()) return fallback;
    const float f = v.get<float>();
    return std::isfinite(f) ? std::clamp(f, lo, hi) : fallback;
}

}  // namespace

HouseAdSettings HouseAdSettings::FromProject() {
    HouseAdSettings s;
    s.fillRate = Number("/services/ads/house/fillRate", s.fillRate, 0, 1);
    s.loadDelaySeconds = Number("/services/ads/house/loadDelaySeconds", s.loadDelaySeconds, 0, 600);
    s.watchSeconds = Number("/services/ads/house/watchSeconds", s.watchSeconds, 0.1f, 600);
    s.holdSeconds = Number("/services/ads/house/holdSeconds", s.holdSeconds, 0, 60);
    return s;
}

bool HouseAdSettings::DrawFill(std::mt19937& random) const {
    // Rates at either end are decided without advancing the generator.
    if (fillRate >= 1) return true;
    if (fillRate <= 0) return false;
    return std::uniform_real_distribution<float>(0, 1)(random) < fillRate;
}

}  // namespace bf
