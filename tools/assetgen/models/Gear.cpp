/*
 * Builds the mesh of one piece of gear from its JSON entry. BuildGear reads the node name, seed
 * and type, sets up a MeshBuilder on the item's mesh and passes it to the builder for that type,
 * which appends lofts, beams and ellipsoids in the space of the bone. Sizes and colours missing
 * from the entry fall back to defaults, and random variation comes from generators seeded by the
 * entry.
 */
#include "models/Gear.h"

#include "models/Look.h"
#include "models/SceneryShapes.h"
#include "models/Skeleton.h"

#include <cmath>
#include <numbers>

namespace bf::assetgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The fallback is wrapped in quotes and parsed as JSON, so that default and authored colours go
// through the same ParseColor.
glm::vec4 Color(const JsonNode& source, const char* key, const char* fallback) {
    if (source.Has("colors") && source["colors"].Has(key)) return ParseColor(source["colors"][key]);
    return ParseColor(JsonNode::FromText(std::string("\"") + fallback + "\"", "(default colour)"));
}

// A dome over the head with a brim and a crest from brow to neck.
void BuildHelmet(const JsonNode& s, MeshBuilder& b) {
    s.CheckKeys({"node", "type", "seed", "colors"});
    const glm::vec4 steel = Color(s, "steel", "#8b9299"), crest = Color(s, "crest", "#5b3a2a");
    const glm::vec3 c(0.01f, 0.15f, -0.02f), r(0.118f, 0.125f, 0.13f);
    const int sides = 10;
    std::vector<Ring> rings;
    // This ring and the next form the edge of the brim, 1.16 times the dome's radii. The first
    // dome ring lies at the same height as the second but at full radius, which makes the brim's
    // flat upper side.
    rings.push_back(MakeRing(c - glm::vec3(0, 0.012f, 0), {0, 0, 1}, {1, 0, 0}, r.z * 1.16f, r.x * 1.16f, sides, false));
    rings.push_back(MakeRing(c, {0, 0, 1}, {1, 0, 0}, r.z * 1.16f, r.x * 1.16f, sides, false));
    for (int k = 0; k < 5; ++k) {
        // Reaches 72 degrees at k = 4, where the radius is 0.31 of the full one and the height
        // 0.95 of r.y. The closing ring at 0.98 goes on from there, so the rings keep rising and
        // none shrinks to a point.
        const float phi = 0.5f * kPi * float(k) / 5.0f;
        rings.push_back(MakeRing(c + glm::vec3(0, r.y * std::sin(phi), 0), {0, 0, 1}, {1, 0, 0}, r.z * std::cos(phi),
                                 r.x * std::cos(phi), sides, false));
    }
    rings.push_back(MakeRing(c + glm::vec3(0, r.y * 0.98f, 0), {0, 0, 1}, {1, 0, 0}, r.z * 0.2f, r.x * 0.2f, sides, false));
    b.Loft(rings, steel, true, true);
    // At 0.55 of its height the dome reaches 0.84 of r.z, so a start at 0.95 lies outside the
    // shell. Both halves of the crest meet at 1.12 of r.y, above the top.
    AddBeam(b, c + glm::vec3(0, r.y * 0.55f, r.z * 0.95f), c + glm::vec3(0, r.y * 1.12f, 0), {0.03f, 0.035f}, crest);
    AddBeam(b, c + glm::vec3(0, r.y * 1.12f, 0), c + glm::vec3(0, r.y * 0.5f, -r.z * 1.0f), {0.03f, 0.035f}, crest);
}

// A guard down the front of a leg bone: a plate, a rim at each end and two straps.
void BuildPlate(const JsonNode& s, MeshBuilder& b) {
    s.CheckKeys({"node", "type", "seed", "colors", "length", "width", "front"});
    const glm::vec4 iron = Color(s, "iron", "#7d7266"), strap = Color(s, "strap", "#3b2f25");
    const float length = float(s.Number("length", 0.32)), width = float(s.Number("width", 0.14));
    const float front = float(s.Number("front", 0.085));
    // The bone runs down -y from the joint: by default the plate spans y = -0.04 to -0.36.
    const glm::vec3 top(0, -0.04f, front), bottom(0, -0.04f - length, front);
    AddBeam(b, top, bottom, {width, 0.028f}, iron);
    AddBeam(b, top + glm::vec3(0, 0, 0.012f), bottom + glm::vec3(0, 0, 0.012f), {width * 0.35f, 0.02f}, iron * 1.15f);
    for (float t : {0.2f, 0.8f}) {
        const glm::vec3 p = glm::mix(top, bottom, t);
        // Subtracting `front` centres the strap on the bone's axis. A depth of 2.2 * front, 0.187
        // by default, reaches 0.0935 to either side, past the plate's centre at 0.085.
        AddBeam(b, p + glm::vec3(-width * 0.62f, 0, -front), p + glm::vec3(width * 0.62f, 0, -front), {0.03f, front * 2.2f},
                strap);
    }
}

// A board of planks with an iron rim and boss, strapped to the front of the chest.
void BuildShield(const JsonNode& s, MeshBuilder& b) {
    s.CheckKeys({"node", "type", "seed", "colors", "width", "height", "front"});
    const glm::vec4 wood = Color(s, "wood", "#7a5431"), iron = Color(s, "iron", "#6c7177");
    const float w = float(s.Number("width", 0.52)), h = float(s.Number("height", 0.7)), z = float(s.Number("front", 0.22));
    const float lo = -0.3f, hi = lo + h;
    Rng rng(uint64_t(s["seed"].AsInt()));
    const int planks = 4;
    for (int i = 0; i < planks; ++i) {
        const float x0 = -w * 0.5f + w * float(i) / planks, x1 = x0 + w / planks;
        // The factor, from 0.85 to 1.15, scales alpha too, so alpha is set back to 1. Each plank
        // draws its shade first and its height second; another order would change the look of
        // existing seeds.
        glm::vec4 shade = wood * float(0.85 + 0.3 * rng.Uniform());
        shade.a = 1;
        const float ragged = float(rng.Range(-0.03, 0.03));
        AddBeam(b, {(x0 + x1) * 0.5f, lo, z}, {(x0 + x1) * 0.5f, hi + ragged, z}, {w / planks * 0.96f, 0.04f}, shade);
    }
    // The upper band is centred at hi - 0.06, below the top of even the shortest plank at hi -
    // 0.03.
    for (float y : {lo + 0.05f, hi - 0.06f})
        AddBeam(b, {-w * 0.53f, y, z + 0.025f}, {w * 0.53f, y, z + 0.025f}, {0.045f, 0.02f}, iron);
    AddEllipsoid(b, {0, lo + h * 0.5f, z + 0.03f}, {0.08f, 0.08f, 0.045f}, 8, 4, iron * 1.2f);
}

// A torn chunk of flesh with a strip of fat and sometimes a splinter of bone.
void BuildMeat(const JsonNode& s, MeshBuilder& b) {
    s.CheckKeys({"node", "type", "seed", "colors", "size", "bone"});
    const glm::vec4 flesh = Color(s, "flesh", "#8a1c17"), fat = Color(s, "fat", "#d9b7a0"), bone = Color(s, "boneColor", "#e6dcc4");
    const glm::vec3 size = s.Has("size") ? ReadVec3(s["size"]) : glm::vec3(0.12f, 0.08f, 0.1f);
    AddEllipsoid(b, {0, 0, 0}, size * 0.5f, 7, 5, flesh);
    // The strip ends at 0.12 + 0.4 = 0.52 of size.x, just beyond the flesh at 0.5, so it breaks
    // the surface on the +x side.
    AddEllipsoid(b, {size.x * 0.12f, size.y * 0.28f, 0}, size * glm::vec3(0.4f, 0.18f, 0.42f), 6, 3, fat);
    AddEllipsoid(b, {-size.x * 0.2f, -size.y * 0.1f, size.z * 0.2f}, size * glm::vec3(0.28f, 0.3f, 0.3f), 5, 3, flesh * 0.7f);
    if (s.Bool("bone", false))
        AddBeam(b, {-size.x * 0.75f, 0, 0}, {size.x * 0.75f, size.y * 0.1f, 0}, {0.022f, 0.022f}, bone);
}

}  // namespace

GearItem BuildGear(const JsonNode& source) {
    source.ExpectObject();
    GearItem item;
    item.node = source["node"].AsString();
    MeshBuilder builder(item.mesh);
    // Separate from the generator BuildShield makes from the same seed, so colour jitter does not
    // use up the draws that shape the planks.
    Rng jitter(uint64_t(source["seed"].AsInt()), 7);
    builder.SetColorJitter(&jitter, 0.07f);
    const std::string type = source["type"].AsString();
    if (type == "helmet") BuildHelmet(source, builder);
    else if (type == "plate") BuildPlate(source, builder);
    else if (type == "shield") BuildShield(source, builder);
    else if (type == "meat") BuildMeat(source, builder);
    else source["type"].Fail("unknown type \"" + type + "\" (helmet, plate, shield, meat)");
    return item;
}

}  // namespace bf::assetgen
