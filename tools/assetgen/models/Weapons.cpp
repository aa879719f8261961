/*
 * Builds bow and arrow meshes from a JSON entry. BuildWeapon sets up the mesh builder and its
 * seeded colour jitter, then picks a builder by type. Both types are put together mainly from
 * AddTube, which lofts a closed skin through rings set along a list of points; a bow's limbs get
 * their points from LimbPoint, and an arrow adds flat vanes. Sizes pass through a range check, and
 * colours fall back to defaults when the entry gives none.
 */
#include "models/Weapons.h"

#include "models/Look.h"

#include <cmath>
#include <numbers>

namespace bf::assetgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The fallback is wrapped in quotes and parsed as JSON, so that defaults and given colours go
// through the same ParseColor.
glm::vec4 Color(const JsonNode& source, const char* key, const char* fallback) {
    if (source.Has("colors") && source["colors"].Has(key)) return ParseColor(source["colors"][key]);
    return ParseColor(JsonNode::FromText(std::string("\"") + fallback + "\"", "(default colour)"));
}

// Both limits are allowed values. The fallback must lie within them too, because the failure is
// reported on source[key], an entry that is absent when the fallback is used.
float Number(const JsonNode& source, const char* key, double fallback, double lo, double hi) {
    const double v = source.Number(key, fallback);
    if (v < lo || v > hi) source[key].Fail("must be in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    return float(v);
}

// A tube through the points, its radius per point.
void AddTube(MeshBuilder& b, const std::vector<glm::vec3>& points, const std::vector<glm::vec2>& radii, int sides,
             glm::vec4 color) {
    // Needs at least two points, a radius pair for each, and no two neighbours in the same place,
    // since a zero-length axis has no direction to normalise.
    std::vector<Ring> rings;
    for (size_t i = 0; i < points.size(); ++i) {
        // Each ring faces the next point; the last has none and takes the direction of the segment
        // before it.
        const glm::vec3 axis = i + 1 < points.size() ? points[i + 1] - points[i] : points[i] - points[i - 1];
        glm::vec3 u, v;
        AxisFrame(glm::normalize(axis), u, v);
        rings.push_back(MakeRing(points[i], u, v, radii[i].x, radii[i].y, sides, sides == 4));
    }
    b.Loft(rings, color, true, true);
}

// One limb from the grip (t = 0) to the tip (t = 1): it bends back towards -z, and with
// recurve its last part turns forward again.
glm::vec3 LimbPoint(float t, float sign, float halfHeight, float draw, float recurve) {
    const float y = sign * halfHeight * std::sin(t * kPi * 0.5f) ;
    float z = -draw * t * t;
    if (recurve > 0 && t > 0.7f) {
        // k runs from 0 to 1 over the last 30 percent of the limb, and its square starts with no
        // slope, so the curve joins without a kink. With draw 0.22 and recurve 0.1 the tip ends at
        // z = -0.12.
        const float k = (t - 0.7f) / 0.3f;
        z += recurve * k * k;
    }
    return {0, y, z};
}

void BuildBow(const JsonNode& s, MeshBuilder& b) {
    const float height = Number(s, "height", 1.2, 0.4, 2.5);
    const float draw = Number(s, "depth", 0.22, 0.02, 0.6);  // how far the tips sit behind the grip
    const float recurve = Number(s, "recurve", 0.0, 0.0, 0.3);
    const float width = Number(s, "width", 0.035, 0.01, 0.1);
    const float thickness = Number(s, "thickness", 0.022, 0.005, 0.08);
    const glm::vec4 wood = Color(s, "wood", "#7a4a24");
    const glm::vec4 grip = Color(s, "grip", "#3a2416");
    const glm::vec4 trim = Color(s, "trim", "#c9b27a");
    const int stations = 9;
    for (float sign : {1.0f, -1.0f}) {
        std::vector<glm::vec3> points;
        std::vector<glm::vec2> radii;
        for (int i = 0; i <= stations; ++i) {
            // Starting at 0.08 leaves a gap between the limbs for the grip to fill. The loop gives
            // ten points, the last exactly at the tip.
            const float t = 0.08f + 0.92f * float(i) / float(stations);
            points.push_back(LimbPoint(t, sign, height * 0.5f, draw, recurve));
            // Shrinks the limb from about 0.96 of its size at the root to 0.45 at the tip.
            const float taper = 1.0f - 0.55f * t;
            radii.push_back({width * 0.5f * taper, thickness * 0.5f * taper});
        }
        // The lower limb is made from grip to tip, which runs downwards. Reversing it makes both
        // tubes run towards +y; the radii must be reversed with the points, or the thick end would
        // land at the tip.
        if (sign < 0) {
            std::reverse(points.begin(), points.end());
            std::reverse(radii.begin(), radii.end());
        }
        AddTube(b, points, radii, 4, wood);
        // Nocks where the string is tied.
        const glm::vec3 tip = LimbPoint(1.0f, sign, height * 0.5f, draw, recurve);
        AddEllipsoid(b, tip, glm::vec3(width * 0.45f), 6, 4, trim);
    }
    // The grip between the limbs, wrapped in leather, with trim rings at its ends.
    const float gripHalf = height * 0.5f * std::sin(0.08f * kPi * 0.5f) + 0.01f;
    // The grip has to overlap the limb roots to hide their ends. At height 1.2 the roots start at
    // y = 0.075 and the grip reaches 0.115. Its middle sits slightly further forward and is
    // thicker.
    AddTube(b, {{0, -gripHalf - 0.03f, 0.004f}, {0, 0, 0.012f}, {0, gripHalf + 0.03f, 0.004f}},
            {{width * 0.62f, thickness * 0.8f}, {width * 0.7f, thickness * 0.95f}, {width * 0.62f, thickness * 0.8f}}, 6, grip);
    // The rings are a little wider than the grip's ends (0.68 against 0.62 of the width), so they
    // stand out from its surface.
    for (float y : {-gripHalf - 0.03f, gripHalf + 0.03f})
        AddTube(b, {{0, y - 0.008f, 0.004f}, {0, y + 0.008f, 0.004f}}, {{width * 0.68f, thickness * 0.9f}, {width * 0.68f, thickness * 0.9f}}, 6, trim);
    // An arrow rest on the grip's front.
    AddTube(b, {{0, gripHalf + 0.03f, 0.01f}, {0, gripHalf + 0.03f, 0.035f}}, {{0.006f, 0.006f}, {0.004f, 0.004f}}, 4, trim);
}

// The origin lies 70 percent of the length ahead of the tail. With length 0.78 and head 0.07 the
// shaft runs from z = -0.546 to 0.164 and the point is at 0.234.
void BuildArrow(const JsonNode& s, MeshBuilder& b) {
    const float length = Number(s, "length", 0.78, 0.3, 1.5);
    const float radius = Number(s, "radius", 0.0055, 0.002, 0.02);
    const float head = Number(s, "head", 0.07, 0.02, 0.2);
    const float headWidth = Number(s, "headWidth", 0.022, 0.005, 0.06);
    const float fletch = Number(s, "fletch", 0.13, 0.04, 0.3);
    const float fletchHeight = Number(s, "fletchHeight", 0.022, 0.005, 0.06);
    const std::string headShape = s.Has("headShape") ? s["headShape"].AsString() : "leaf";
    // An entry without a shape has already become "leaf", so the failure below is only reached
    // when the key exists.
    if (headShape != "leaf" && headShape != "broad" && headShape != "bodkin")
        s["headShape"].Fail("unknown head shape \"" + headShape + "\" (leaf, broad, bodkin)");
    const glm::vec4 shaft = Color(s, "shaft", "#b58a55");
    const glm::vec4 metal = Color(s, "metal", "#8d9096");
    const glm::vec4 feather = Color(s, "feather", "#f1ece0");
    const glm::vec4 cock = Color(s, "cock", "#b3342a");
    const glm::vec4 band = Color(s, "band", "#2f2a26");
    const float tail = -length * 0.7f;
    const float front = length * 0.3f - head;
    AddTube(b, {{0, 0, tail}, {0, 0, front}}, {{radius, radius}, {radius, radius}}, 6, shaft);
    // Nock and a painted band ahead of the fletching.
    AddTube(b, {{0, 0, tail - 0.012f}, {0, 0, tail + 0.006f}}, {{radius * 1.25f, radius * 1.25f}, {radius * 1.1f, radius * 1.1f}}, 6, band);
    AddTube(b, {{0, 0, tail + fletch + 0.012f}, {0, 0, tail + fletch + 0.03f}}, {{radius * 1.08f, radius * 1.08f}, {radius * 1.08f, radius * 1.08f}}, 6, band);
    // Three vanes, 120 degrees apart, the first (cock feather) coloured.
    for (int k = 0; k < 3; ++k) {
        // The quarter turn added here puts the first vane straight up, along +y.
        const float a = float(k) * 2.0f * kPi / 3.0f + kPi / 2.0f;
        const glm::vec3 out(std::cos(a), std::sin(a), 0);
        const glm::vec4 c = k == 0 ? cock : feather;
        const glm::vec3 r0 = out * radius;
        const glm::vec3 r1 = out * (radius + fletchHeight);
        const glm::vec3 z0(0, 0, tail + 0.01f), z1(0, 0, tail + fletch);
        // Half the vane's thickness, at right angles to it; the two faces end up 2.4 mm apart.
        const glm::vec3 side = glm::cross(out, glm::vec3(0, 0, 1)) * 0.0012f;
        // Both faces of a thin vane that rises from the back and slopes into the shaft.
        b.Quad(z0 + r0 + side, z0 + r1 + side, z1 - glm::vec3(0, 0, fletch * 0.35f) + r1 + side, z1 + r0 + side, c);
        // The same outline in the opposite order, so this face looks the other way.
        b.Quad(z1 + r0 - side, z1 - glm::vec3(0, 0, fletch * 0.35f) + r1 - side, z0 + r1 - side, z0 + r0 - side, c);
    }
    const float tip = length * 0.3f;
    if (headShape == "bodkin") {
        // A slim spike that is widest at 60 percent of the head. It starts 1 cm inside the shaft
        // to leave no gap, and ends in a tiny radius instead of zero.
        AddTube(b, {{0, 0, front - 0.01f}, {0, 0, front + head * 0.6f}, {0, 0, tip}},
                {{radius * 1.4f, radius * 1.4f}, {headWidth * 0.35f, headWidth * 0.35f}, {0.0008f, 0.0008f}}, 4, metal);
    } else {
        const float w = headShape == "broad" ? headWidth * 1.5f : headWidth;
        const float thick = radius * 0.8f;
        // A flat blade, as its two radii differ: with the default sizes a leaf is 0.011 one way
        // and 0.0044 the other.
        AddTube(b, {{0, 0, front - 0.012f}, {0, 0, front + head * 0.35f}, {0, 0, tip}},
                {{radius * 1.3f, radius * 1.3f}, {w * 0.5f, thick}, {0.0008f, 0.0008f}}, 4, metal);
        // A broad head gets a second, smaller blade with the wide and thin radii swapped, so the
        // two cross. It stops short of the tip by a fifth of the head.
        if (headShape == "broad")
            AddTube(b, {{0, 0, front + head * 0.1f}, {0, 0, front + head * 0.45f}, {0, 0, tip - head * 0.2f}},
                    {{thick, w * 0.3f}, {thick, w * 0.45f}, {0.0008f, 0.0008f}}, 4, metal);
    }
}

}  // namespace

SceneryItem BuildWeapon(const JsonNode& source) {
    source.ExpectObject();
    SceneryItem item;
    item.node = source["node"].AsString();
    MeshBuilder builder(item.mesh);
    Rng jitter(uint64_t(source["seed"].AsInt()), 13);
    // The builder gets the address of the generator, so jitter has to stay alive while faces are
    // being added.
    builder.SetColorJitter(&jitter, 0.05f);
    const std::string type = source["type"].AsString();
    if (type == "bow") BuildBow(source, builder);
    else if (type == "arrow") BuildArrow(source, builder);
    else source["type"].Fail("unknown type \"" + type + "\" (bow, arrow)");
    return item;
}

}  // namespace bf::assetgen
