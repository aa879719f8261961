#include "engine/core/Random.h"

namespace bf {

namespace {

uint32_t RotateLeft(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// splitmix32: spreads one seed over the four words of state.
uint32_t SplitMix(uint32_t& x) {
    uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

// Rejection sampling keeps the points uniform with arithmetic only (no libm differences between
// platforms). Each try succeeds about half the time; the cap only guards against a broken state.
constexpr int kMaxTries = 64;

RandomStream& Global() {
    static RandomStream stream(0);
    return stream;
}

}  // namespace

void RandomStream::Seed(uint32_t seed) {
    uint32_t x = seed;
    for (uint32_t& word : state) word = SplitMix(x);
}

void RandomStream::SetState(const State& s) {
    if (s[0] == 0 && s[1] == 0 && s[2] == 0 && s[3] == 0) {
        Seed(0);
        return;
    }
    state = s;
}

uint32_t RandomStream::NextU32() {
    const uint32_t result = RotateLeft(state[1] * 5u, 7) * 9u;
    const uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = RotateLeft(state[3], 11);
    return result;
}

float RandomStream::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 reaches both 0 and 1.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

int RandomStream::Range(int min, int max) {
    if (max <= min) return min;
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Lemire's multiply-shift with rejection: unbiased for any span.
    uint64_t product = static_cast<uint64_t>(NextU32()) * span;
    uint32_t low = static_cast<uint32_t>(product);
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<uint64_t>(NextU32()) * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(product >> 32));
}

float RandomStream::Range(float min, float max) {
    const float v = min + (max - min) * Value();
    // Rounding in the line above must not step outside the bounds.
    return min <= max ? Clamp(v, min, max) : Clamp(v, max, min);
}

Vector3 RandomStream::InsideUnitSphere() {
    for (int i = 0; i < kMaxTries; ++i) {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (SqrMagnitude(p) <= 1.0f) return p;
    }
    return Vector3Zero;
}

Vector2 RandomStream::InsideUnitCircle() {
    for (int i = 0; i < kMaxTries; ++i) {
        const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (SqrMagnitude(p) <= 1.0f) return p;
    }
    return Vector2Zero;
}

Vector3 RandomStream::OnUnitSphere() {
    for (int i = 0; i < kMaxTries; ++i) {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        const float sqr = SqrMagnitude(p);
        if (sqr <= 1.0f && sqr > 1e-6f) return p / std::sqrt(sqr);
    }
    return Vector3Up;
}

Quaternion RandomStream::Rotation() {
    // A uniform point of the 4-ball, projected onto its sphere, is a uniform rotation.
    for (int i = 0; i < kMaxTries; ++i) {
        const Vector4 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        const float sqr = SqrMagnitude(p);
        if (sqr <= 1.0f && sqr > 1e-6f) {
            const Vector4 n = p / std::sqrt(sqr);
            return Quaternion(n.w, n.x, n.y, n.z);
        }
    }
    return QuaternionIdentity;
}

namespace Random {
void InitState(uint32_t seed) { Global().Seed(seed); }
float Value() { return Global().Value(); }
int Range(int min, int max) { return Global().Range(min, max); }
float Range(float min, float max) { return Global().Range(min, max); }
Vector3 InsideUnitSphere() { return Global().InsideUnitSphere(); }
Vector2 InsideUnitCircle() { return Global().InsideUnitCircle(); }
Vector3 OnUnitSphere() { return Global().OnUnitSphere(); }
Quaternion Rotation() { return Global().Rotation(); }
RandomStream::State GetState() { return Global().GetState(); }
void SetState(const RandomStream::State& state) { Global().SetState(state); }
}  // namespace Random

}  // namespace bf
