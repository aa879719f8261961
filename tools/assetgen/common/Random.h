#pragma once
#include <cstdint>

namespace bf::assetgen {

// PCG32: the same seed gives the same content on every machine and compiler, which the
// standard distributions do not promise.
class Rng {
public:
    explicit Rng(uint64_t seed, uint64_t stream = 1) : inc((stream << 1u) | 1u) {
        Next();
        state += seed;
        Next();
    }
    uint32_t Next() {
        uint64_t old = state;
        state = old * 6364136223846793005ULL + inc;
        auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
    }
    // Uniform in [0, 1).
    double Uniform() { return Next() * (1.0 / 4294967296.0); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // Uniform in [-1, 1).
    double Signed() { return Uniform() * 2.0 - 1.0; }

private:
    uint64_t state = 0;
    uint64_t inc;
};

}  // namespace bf::assetgen
