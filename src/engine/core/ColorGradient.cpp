/*
 * Samples a colour from time-ordered keys and reads such keys from JSON. The constructor does the
 * sorting, and FromJson goes through it once its local list is complete, so Evaluate can rely on
 * the order.
 */
#include "engine/core/ColorGradient.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace bf {

ColorGradient::ColorGradient(std::vector<ColorKey> k) : keys(std::move(k)) {
    // Keys at one time keep their given order, which allows a hard edge: with times 0, 1, 1, 2 the
    // colour at 1 is the first of the pair, and just after it blends from the second.
    std::stable_sort(keys.begin(), keys.end(), [](const ColorKey& a, const ColorKey& b) { return a.time < b.time; });
}

Color ColorGradient::Evaluate(float t) const {
    if (keys.empty()) return Color::white;
    if (t <= keys.front().time) return keys.front().color;
    if (t >= keys.back().time) return keys.back().color;
    size_t i = 1;
    while (keys[i].time < t) ++i;
    const ColorKey& a = keys[i - 1];
    const ColorKey& b = keys[i];
    const float span = b.time - a.time;
    // Keys at 0.2 and 0.6 sampled at 0.3 blend a quarter of the way.
    return span > 0 ? LerpUnclamped(a.color, b.color, (t - a.time) / span) : b.color;
}

namespace {

// Writes out only when the whole colour has been read.
bool ReadKeyColor(const nlohmann::json& j, Color& out) {
    if (j.is_string()) {
        const auto c = Color::FromHex(j.get_ref<const std::string&>());
        if (c) out = *c;
        return c.has_value();
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    // Alpha starts at 1, so [r, g, b] is opaque.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        c[i] = j[i].get<float>();
        if (!std::isfinite(c[i])) return false;
    }
    out = Color{c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace

bool ColorGradient::FromJson(const nlohmann::json& j, ColorGradient& out, std::string& error) {
    if (!j.is_array()) {
        error = std::string("expected a list of [time, colour] keys, got ") + j.type_name();
        return false;
    }
    std::vector<ColorKey> read;
    read.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const nlohmann::json& k = j[i];
        const std::string where = "[" + std::to_string(i) + "]";
        if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
            error = where + ": expected [time, colour]";
            return false;
        }
        ColorKey key;
        key.time = k[0].get<float>();
        // A JSON number can be too large for a float, so being a number is not enough.
        if (!std::isfinite(key.time)) {
            error = where + ": the time is not a finite number";
            return false;
        }
        if (!ReadKeyColor(k[1], key.color)) {
            error = where + ": expected a colour \"#RRGGBB(AA)\" or [r, g, b(, a)]";
            return false;
        }
        read.push_back(key);
    }
    // An empty list is accepted and gives a gradient that evaluates to white.
    out = ColorGradient(std::move(read));
    return true;
}

}  // namespace bf
