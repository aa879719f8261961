#pragma once
// Small signal-processing pieces shared by layers and effects.
#include "common/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bf::assetgen {

// State-variable filter (trapezoidal), stable while its cutoff moves every sample.
class SvFilter {
public:
    struct Out {
        double low, band, high;
    };
    Out Process(double input, double cutoff, double q, double sampleRate) {
        cutoff = std::clamp(cutoff, 10.0, 0.45 * sampleRate);
        double g = std::tan(std::numbers::pi * cutoff / sampleRate);
        double k = 1.0 / q;
        double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        double v3 = input - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        // The band output is scaled to unity gain at its centre.
        return {v2, v1 * k, input - k * v1 - v2};
    }

private:
    double ic1 = 0, ic2 = 0;
};

// Smooth random wobble in [-1, 1]: a new target `rate` times a second, eased between.
class SmoothNoise {
public:
    SmoothNoise(uint64_t seed, double rate) : rng(seed, 11), rate(rate), a(rng.Signed()), b(rng.Signed()) {}
    double Next(double dt) {
        pos += rate * dt;
        while (pos >= 1) {
            pos -= 1;
            a = b;
            b = rng.Signed();
        }
        return a + (b - a) * (1 - std::cos(std::numbers::pi * pos)) * 0.5;
    }

private:
    Rng rng;
    double rate;
    double a, b, pos = 0;
};

inline double PolyBlep(double t, double dt) {
    if (dt <= 0) return 0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Integrated PolyBLEP: smooths the corners of a triangle wave.
inline double PolyBlamp(double t, double dt) {
    if (dt <= 0) return 0;
    if (t < dt) {
        t = t / dt - 1;
        return -t * t * t / 3;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt + 1;
        return t * t * t / 3;
    }
    return 0;
}

inline double SoftClip(double x, double drive) { return drive > 0 ? std::tanh(drive * x) / std::tanh(drive) : x; }

}  // namespace bf::assetgen
