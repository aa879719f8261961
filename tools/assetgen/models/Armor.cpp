/*
 * Builds an armour piece from its JSON entry by adding simple shapes to one mesh. BuildArmor reads
 * the sizes and colours, lays down the shell that the types share, then adds the parts of the
 * chosen type over it. The shell and bands are lofted from rings made by TorsoRing, and the
 * smaller parts are ellipsoids placed by fractions of the same width and depth, so they follow the
 * shell when its size changes.
 */
#include "models/Armor.h"

#include "models/Look.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bf::assetgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Rings share this count and their start angle, so vertices with the same index line up from ring
// to ring.
constexpr int kSides = 14;

// The fallback is wrapped in quotes and parsed as JSON, so that ParseColor gets a node in both
// cases. It is used when either "colors" or the key in it is absent.
glm::vec4 Color(const JsonNode& source, const char* key, const char* fallback) {
    if (source.Has("colors") && source["colors"].Has(key)) return ParseColor(source["colors"][key]);
    return ParseColor(JsonNode::FromText(std::string("\"") + fallback + "\"", "(default colour)"));
}

float Number(const JsonNode& source, const char* key, double fallback, double lo, double hi) {
    const double v = source.Number(key, fallback);
    // Compared as doubles, before narrowing: 0.8 as a float is slightly above 0.8 and would fail
    // its own upper limit. Fallbacks must lie in the range too, or the lookup here reports a
    // missing field.
    if (v < lo || v > hi) source[key].Fail("must be in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    return float(v);
}

// A horizontal elliptic ring at height y, half-width rx, half-depth rz, pushed out by `bulge`
// at the front (the chest) and flattened at the back.
Ring TorsoRing(float y, float rx, float rz, float bulge) {
    Ring ring;
    for (int i = 0; i < kSides; ++i) {
        const float a = 2 * kPi * float(i) / float(kSides);
        const float x = std::cos(a) * rx, z = std::sin(a) * rz;
        // With a bulge of 0.5, a point at z = 0.1 moves to 0.15 and one at -0.1 to -0.085. x is
        // left alone, so the bulge doesn't widen the torso.
        ring.push_back({x, y, z > 0 ? z * (1 + bulge) : z * 0.85f});
    }
    return ring;
}

// The shell: waist, belly, chest and shoulder line, open at the neck and the waist.
void AddShell(MeshBuilder& b, float width, float depth, float bulge, glm::vec4 color) {
    // Width and depth are full sizes, the rings take halves. The ring heights below are fixed, so
    // the source can change the girth but not the height.
    const float rx = width * 0.5f, rz = depth * 0.5f;
    std::vector<Ring> rings = {TorsoRing(-0.17f, rx * 0.9f, rz * 1.02f, 0.0f), TorsoRing(-0.05f, rx * 0.94f, rz * 1.05f, bulge * 0.4f),
                               TorsoRing(0.09f, rx * 1.02f, rz * 1.1f, bulge), TorsoRing(0.2f, rx * 1.05f, rz * 1.0f, bulge * 0.6f),
                               TorsoRing(0.26f, rx * 0.62f, rz * 0.75f, 0.0f)};
    // Rings run counter-clockwise about +y seen from above when built clockwise in x-z.
    for (Ring& r : rings) std::reverse(r.begin(), r.end());
    b.Loft(rings, color, false, false);
}

// A band around the shell at height y (a belt or a plate's rim).
void AddBand(MeshBuilder& b, float y, float height, float width, float depth, glm::vec4 color) {
    // The bulge is fixed, so callers keep a band outside the shell by their width and depth. At
    // the belt's height, -0.13, the shell is about 0.91 of the full width and the belt 0.95.
    Ring low = TorsoRing(y - height * 0.5f, width * 0.5f, depth * 0.5f, 0.05f);
    Ring high = TorsoRing(y + height * 0.5f, width * 0.5f, depth * 0.5f, 0.05f);
    std::reverse(low.begin(), low.end());
    std::reverse(high.begin(), high.end());
    b.Loft({low, high}, color, false, false);
}

void AddShoulders(MeshBuilder& b, float width, float size, glm::vec4 color, glm::vec4 trim) {
    for (float side : {-1.0f, 1.0f}) {
        // Multiplying x by side mirrors the guard. For width 0.42 and size 0.09 the centres lie at
        // x = -0.2235 and 0.2235.
        const glm::vec3 c(side * (width * 0.5f + size * 0.15f), 0.22f, 0);
        AddEllipsoid(b, c, glm::vec3(size, size * 0.55f, size * 0.95f), 8, 5, color);
        AddEllipsoid(b, c + glm::vec3(side * size * 0.2f, -size * 0.35f, 0), glm::vec3(size * 0.9f, size * 0.18f, size * 0.85f), 8, 3, trim);
    }
}

}  // namespace

ArmorPiece BuildArmor(const JsonNode& source) {
    source.ExpectObject();
    // A new field must be added to this list as well as read below, or sources that use it are
    // refused. Of these, node, type and seed are required; the others have defaults.
    source.CheckKeys({"node", "type", "seed", "colors", "width", "depth", "bulge", "shoulders"});
    ArmorPiece piece;
    piece.node = source["node"].AsString();
    MeshBuilder b(piece.mesh);
    Rng jitter(uint64_t(source["seed"].AsInt()), 11);
    b.SetColorJitter(&jitter, 0.06f);
    const float width = Number(source, "width", 0.42, 0.2, 0.8);
    const float depth = Number(source, "depth", 0.26, 0.1, 0.5);
    const float bulge = Number(source, "bulge", 0.15, 0, 0.6);
    const float shoulders = Number(source, "shoulders", 0.09, 0, 0.2);
    const glm::vec4 main = Color(source, "main", "#7a5230");
    const glm::vec4 trim = Color(source, "trim", "#3e2a18");
    const glm::vec4 metal = Color(source, "metal", "#b8bcc2");
    const std::string type = source["type"].AsString();
    // Added before the type is checked; an unknown type throws below, and the unfinished piece
    // goes with it.
    AddShell(b, width, depth, bulge, main);
    if (type == "leather") {
        AddBand(b, -0.13f, 0.05f, width * 0.95f, depth * 1.12f, trim);  // the belt
        AddEllipsoid(b, {0, -0.13f, depth * 0.56f}, {0.03f, 0.025f, 0.012f}, 6, 3, metal);  // its buckle
        for (float side : {-1.0f, 1.0f})  // straps over the shoulders
            AddEllipsoid(b, {side * width * 0.22f, 0.16f, 0}, {0.025f, 0.1f, depth * 0.58f}, 6, 4, trim);
        // Zero is within the allowed range and means no shoulder guards.
        if (shoulders > 0) AddShoulders(b, width, shoulders, main, trim);
    } else if (type == "scale") {
        // Rows of overlapping scales over the front, each row shifted by half a scale.
        for (int row = 0; row < 5; ++row) {
            const float y = -0.12f + float(row) * 0.07f;
            const int count = 7;
            for (int i = 0; i < count; ++i) {
                // Even rows are centred: t runs from -0.43 at i = 0 through 0 at i = 3 to 0.43 at
                // i = 6. Odd rows add 0.07, half of the 1/7 spacing, and end at 0.5.
                const float t = (float(i) + (row % 2 ? 0.5f : 0.0f)) / float(count) - 0.5f + 0.5f / float(count);
                // A quarter turn is straight ahead (+z), and the row spans up to 0.9 of a half
                // turn about it, so neighbours stand about 23 degrees apart.
                const float a = kPi * 0.5f + t * kPi * 0.9f;
                // Follows the shell's own swelling: the two lower rows take half the bulge, the
                // rows from y = 0.02 up take all of it.
                const float rx = width * 0.5f * 1.04f, rz = depth * 0.5f * 1.1f * (1 + bulge * (row >= 2 ? 1.0f : 0.5f));
                const glm::vec3 c(std::cos(a) * rx, y, std::sin(a) * rz);
                // Even rows are darkened to 85 percent so that the rows stand apart; the last
                // factor of 1 keeps the alpha.
                AddEllipsoid(b, c, {0.034f, 0.04f, 0.012f}, 6, 3, row % 2 ? metal : metal * glm::vec4(0.85f, 0.85f, 0.85f, 1));
            }
        }
        AddBand(b, -0.15f, 0.035f, width * 0.94f, depth * 1.1f, trim);
        if (shoulders > 0) AddShoulders(b, width, shoulders, metal, trim);
    } else if (type == "plate") {
        AddBand(b, 0.2f, 0.03f, width * 1.08f, depth * 1.06f, trim);   // the rim under the collar
        AddBand(b, -0.15f, 0.04f, width * 0.93f, depth * 1.08f, trim);  // the lower rim
        // The depth is that of the shell's chest ring at its front, less 0.01 to sink the ridge
        // into the plate: about 0.154 with the default sizes.
        AddEllipsoid(b, {0, 0.04f, depth * 0.5f * 1.1f * (1 + bulge) - 0.01f}, {0.018f, 0.15f, 0.02f}, 6, 5, trim);  // the ridge
        for (float side : {-1.0f, 1.0f})
            AddEllipsoid(b, {side * width * 0.3f, 0.12f, depth * 0.5f}, {0.012f, 0.012f, 0.01f}, 4, 2, trim);  // rivets
        if (shoulders > 0) AddShoulders(b, width, shoulders, main, trim);
    } else {
        // Raised on the type node so that the path in the message points at that field. Fail
        // doesn't return, so only a known type reaches the return below.
        source["type"].Fail("unknown type \"" + type + "\" (leather, scale, plate)");
    }
    return piece;
}

}  // namespace bf::assetgen
