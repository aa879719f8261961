#pragma once
// Randomness for the game's rules. One process-wide generator (main thread only), so that a run
// started with the same seed repeats exactly, on every platform: xoshiro128** and arithmetic only,
// no standard-library distributions, no allocation.
#include "engine/core/Math.h"

#include <array>
#include <cstdint>

namespace bf {

// A xoshiro128** generator; a value type, so systems that need their own stream can keep one.
class RandomStream {
public:
    using State = std::array<uint32_t, 4>;

    explicit RandomStream(uint32_t seed = 0) { Seed(seed); }
    // Restarts the stream from a seed (any value, 0 included).
    void Seed(uint32_t seed);
    // Next raw 32 bits.
    uint32_t NextU32();
    // Float in [0, 1], both ends included.
    float Value();
    // Int in [min, max): max excluded; min when max <= min.
    int Range(int min, int max);
    // Float between min and max, both included (either order).
    float Range(float min, float max);
    // Uniform point in the unit ball.
    Vector3 InsideUnitSphere();
    // Uniform point in the unit disc.
    Vector2 InsideUnitCircle();
    // Uniform direction (length 1).
    Vector3 OnUnitSphere();
    // Uniform rotation.
    Quaternion Rotation();

    const State& GetState() const { return state; }
    // Puts back a state taken with GetState (an all-zero state, which would stick, reseeds with 0).
    void SetState(const State& s);

private:
    State state{};
};

// The process-wide generator: each function draws from it with the meaning of the RandomStream
// member of the same name.
namespace Random {
// Restarts the generator from a seed.
void InitState(uint32_t seed);
float Value();
int Range(int min, int max);
float Range(float min, float max);
Vector3 InsideUnitSphere();
Vector2 InsideUnitCircle();
Vector3 OnUnitSphere();
Quaternion Rotation();
// Saving and restoring the generator, e.g. around a replayed section.
RandomStream::State GetState();
void SetState(const RandomStream::State& state);
}  // namespace Random

}  // namespace bf
