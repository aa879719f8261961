#pragma once
// The step of a timed effect: progress grows by frame time / duration. A duration of 0 (or less)
// means the effect is done at once, never a division that would put a NaN into a colour.
#include <cmath>

#include "engine/core/Coroutine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace bf {

inline float AdvanceProgress(float progress, float deltaTime, float duration) {
    if (!(duration > 0) || !std::isfinite(progress)) return 1.0f;
    return progress + deltaTime / duration;
}

// A pause between the steps of a timed effect: a frame, then frames until `duration` of frame
// time has passed, counted as the steps around it count theirs.
inline Coroutine PauseFor(float duration) {
    float i = 0;
    co_await NextFrame{};
    while (i < 1) {
        i = AdvanceProgress(i, Time::deltaTime, duration);
        co_await NextFrame{};
    }
}

// The swell of a flash or shake: sin(2 pi i), over the first half of the effect, 0 once done.
inline float SwellOf(float progress) {
    constexpr float twoPi = 6.28318530717958647692f;
    return progress >= 1 ? 0.0f : std::sin(twoPi * progress);
}

// The jitter of shakes and the impact's pitch: a stream of its own, so that what the screen shows
// never changes the game's random sequence (a seeded run plays the same with or without it).
inline RandomStream& ScreenRandom() {
    static RandomStream stream(17);
    return stream;
}

}  // namespace bf
