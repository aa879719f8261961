#pragma once
// How our house ad networks behave, from /services/ads/house in assets/project.json: how often a
// load finds an ad, how long a load takes, and how long the card runs before it rewards.
#include <random>

namespace bf {

struct HouseAdSettings {
    float fillRate = 1;            // 0..1: the share of loads that find an ad
    float loadDelaySeconds = 1.5f; // seconds of real time before a load completes
    float watchSeconds = 5;        // seconds of real time the card runs before it rewards
    float holdSeconds = 1;         // seconds the card stays after rewarding before it closes itself

    static HouseAdSettings FromProject();
    // Whether a load finds an ad, drawn by the fill rate.
    bool DrawFill(std::mt19937& random) const;
};

}  // namespace bf
