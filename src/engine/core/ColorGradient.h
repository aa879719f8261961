#pragma once
// A colour over a 0..1 span (a particle's life, a fade), given by keys: straight lines between
// neighbouring keys, the first key's colour before it and the last key's after it.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace bf {

struct ColorKey {
    float time = 0;  // 0..1
    Color color;
};

class ColorGradient {
public:
    ColorGradient() = default;
    // Keys in any order; they are sorted by time.
    explicit ColorGradient(std::vector<ColorKey> keys);
    static ColorGradient Linear(const Color& from, const Color& to) { return ColorGradient({{0, from}, {1, to}}); }

    // White with no keys. Does not allocate.
    Color Evaluate(float t) const;
    const std::vector<ColorKey>& Keys() const { return keys; }
    bool Empty() const { return keys.empty(); }

    // Reads [[time, colour], ...] where a colour is "#RRGGBB(AA)" or [r, g, b(, a)]. On failure
    // returns false, leaves out unchanged and says in error what is wrong and where.
    static bool FromJson(const nlohmann::json& j, ColorGradient& out, std::string& error);

private:
    std::vector<ColorKey> keys;
};

}  // namespace bf
