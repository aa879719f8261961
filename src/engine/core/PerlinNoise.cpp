#include "engine/core/PerlinNoise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace bf {

namespace {

// A fixed shuffle of 0..255, built at compile time so that the noise never changes between builds.
constexpr std::array<uint8_t, 512> MakePermutation() {
    std::array<uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<uint8_t>(i);
    uint32_t s = 0x2545F491u;
    for (int i = 255; i > 0; --i) {
        s = s * 1664525u + 1013904223u;
        const int j = static_cast<int>((s >> 8) % static_cast<uint32_t>(i + 1));
        const uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
    std::array<uint8_t, 512> doubled{};
    for (int i = 0; i < 512; ++i) doubled[i] = p[i & 255];
    return doubled;
}

constexpr std::array<uint8_t, 512> kPerm = MakePermutation();

float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float Mix(float a, float b, float t) { return a + (b - a) * t; }

// Dot of one of eight directions (four diagonals, four axes) with the offset to the corner.
float Gradient(uint8_t hash, float x, float y) {
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}

// Lattice cell index (0..255) and position inside the cell, valid for any finite float.
void Split(float v, int& cell, float& inside) {
    const double whole = std::floor(static_cast<double>(v));
    inside = static_cast<float>(static_cast<double>(v) - whole);
    double wrapped = std::fmod(whole, 256.0);
    if (wrapped < 0) wrapped += 256.0;
    cell = static_cast<int>(wrapped) & 255;
}

}  // namespace

float PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    int xi, yi;
    float xf, yf;
    Split(x, xi, xf);
    Split(y, yi, yf);
    const float u = Fade(xf);
    const float v = Fade(yf);
    const uint8_t aa = kPerm[kPerm[xi] + yi];
    const uint8_t ab = kPerm[kPerm[xi] + yi + 1];
    const uint8_t ba = kPerm[kPerm[xi + 1] + yi];
    const uint8_t bb = kPerm[kPerm[xi + 1] + yi + 1];
    const float n = Mix(Mix(Gradient(aa, xf, yf), Gradient(ba, xf - 1, yf), u),
                        Mix(Gradient(ab, xf, yf - 1), Gradient(bb, xf - 1, yf - 1), u), v);
    // The eight gradients keep n within [-1, 1]; the clamp only absorbs rounding.
    const float out = 0.5f + 0.5f * n;
    return out < 0 ? 0 : (out > 1 ? 1 : out);
}

}  // namespace bf
