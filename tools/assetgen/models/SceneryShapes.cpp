/*
 * Holds what the scenery models share: reading options from a source entry and adding simple
 * solids to a mesh. The readers take a key with a default and report a bad value through Fail on
 * that key's node. Most solids are made from cross-section rings lofted from one end to the other,
 * while lumps and spires add their triangles directly. Nothing is kept between calls; the geometry
 * goes into the builder passed in.
 */
#include "models/SceneryShapes.h"

#include "models/Look.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace bf::assetgen {

// The default is wrapped in quotes and read as JSON text, so it goes through the same ParseColor
// as a colour from the source. It must not contain a quote itself.
glm::vec4 SceneryContext::Color(const char* key, const char* fallback) const {
    if (source.Has("colors") && source["colors"].Has(key)) return ParseColor(source["colors"][key]);
    return ParseColor(JsonNode::FromText(std::string("\"") + fallback + "\"", "(default colour)"));
}

// Both limits are allowed values, and the fallback is checked like a given number.
int SceneryContext::Count(const char* key, int fallback, int lo, int hi) const {
    int n = source.Int(key, fallback);
    if (n < lo || n > hi) source[key].Fail("must be in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    return n;
}

// The list gathers the choices passed over so far and is complete only when none matched, just in
// time for the message.
std::string SceneryContext::Choice(const char* key, const char* fallback, std::initializer_list<const char*> choices) const {
    std::string value = source.Has(key) ? source[key].AsString() : std::string(fallback);
    std::string list;
    for (const char* choice : choices) {
        if (value == choice) return value;
        list += (list.empty() ? "" : ", ") + std::string(choice);
    }
    source[key].Fail("must be one of " + list);
    return value;
}

// Alpha is kept, and channels stop at 1 when brightened: 0.8 at a shade of 1.5 gives 1, not 1.2.
glm::vec4 Shade(glm::vec4 color, float shade) { return {glm::clamp(glm::vec3(color) * shade, 0.0f, 1.0f), color.a}; }

// Each station is a height and then a radius, listed from the bottom up.
void AddTrunk(MeshBuilder& builder, std::initializer_list<glm::vec2> stations, int sides, glm::vec4 color) {
    std::vector<Ring> rings;
    for (glm::vec2 s : stations) rings.push_back(MakeRing({0, s.x, 0}, {0, 0, 1}, {1, 0, 0}, s.y, s.y, sides, false));
    builder.Loft(rings, color, false, true);
}

void AddBox(MeshBuilder& b, glm::vec3 lo, glm::vec3 hi, glm::vec4 color) {
    glm::vec3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
    Ring bottom = MakeRing({c.x, lo.y, c.z}, {1, 0, 0}, {0, 0, -1}, h.x, h.z, 4, true);
    Ring top = MakeRing({c.x, hi.y, c.z}, {1, 0, 0}, {0, 0, -1}, h.x, h.z, 4, true);
    b.Loft({bottom, top}, color, true, true);
}

void AddBeam(MeshBuilder& builder, glm::vec3 a, glm::vec3 b, glm::vec2 size, glm::vec4 color) {
    glm::vec3 u, v;
    // Both rings use the one frame, so the beam does not twist along its length. The size is the
    // full width, halved for the rings.
    AxisFrame(b - a, u, v);
    builder.Loft({MakeRing(a, u, v, size.x * 0.5f, size.y * 0.5f, 4, true),
                  MakeRing(b, u, v, size.x * 0.5f, size.y * 0.5f, 4, true)},
                 color, true, true);
}

void AddCylinder(MeshBuilder& builder, glm::vec3 a, glm::vec3 b, float radius, int sides, glm::vec4 color) {
    glm::vec3 u, v;
    AxisFrame(b - a, u, v);
    builder.Loft({MakeRing(a, u, v, radius, radius, sides, false), MakeRing(b, u, v, radius, radius, sides, false)}, color,
                 true, true);
}

// Splits each of an icosahedron's 20 faces into four, which gives 80 triangles on 42 points, then
// pushes the points in or out at random and flattens whatever lies below floorY.
void AddLump(SceneryContext& c, glm::vec3 center, glm::vec3 radii, float roughness, float floorY, glm::vec4 color) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<glm::vec3> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                     {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<glm::uvec3> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                     {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                     {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                     {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (glm::vec3& p : points) p = glm::normalize(p);
    std::map<std::pair<unsigned, unsigned>, unsigned> midpoints;
    auto midpoint = [&](unsigned a, unsigned b) {
        // Two faces share an edge but name its ends in opposite order, so the key is sorted.
        // Sharing the midpoint matters: two copies would be jittered apart and open a crack.
        auto key = std::minmax(a, b);
        auto it = midpoints.find(key);
        if (it != midpoints.end()) return it->second;
        points.push_back(glm::normalize(points[a] + points[b]));
        return midpoints[key] = unsigned(points.size() - 1);
    };
    std::vector<glm::uvec3> fine;
    for (glm::uvec3 f : faces) {
        unsigned ab = midpoint(f.x, f.y), bc = midpoint(f.y, f.z), ca = midpoint(f.z, f.x);
        fine.insert(fine.end(), {{f.x, ab, ca}, {f.y, bc, ab}, {f.z, ca, bc}, {ab, bc, ca}});
    }
    for (glm::vec3& p : points) {
        // One factor for all three axes moves the point along its own line from the centre.
        p = center + p * radii * (1.0f + c.Jitter(roughness));
        p.y = std::max(p.y, floorY);
    }
    for (glm::uvec3 f : fine) c.builder.Triangle(points[f.x], points[f.y], points[f.z], color);
}

// Needs a0 below a1: swapping them reverses the direction of travel and turns the faces inwards.
void AddGableRoof(MeshBuilder& builder, float a0, float a1, float eaveY, float ridgeY, float halfSpan, glm::vec4 color,
                  bool alongZ) {
    // A triangular section lofted along the ridge, counter-clockwise about the direction of travel.
    auto section = [&](float a) {
        if (alongZ) return Ring{{0, ridgeY, a}, {-halfSpan, eaveY, a}, {halfSpan, eaveY, a}};
        return Ring{{a, ridgeY, 0}, {a, eaveY, halfSpan}, {a, eaveY, -halfSpan}};
    };
    builder.Loft({section(a0), section(a1)}, color, true, true);
}

void AddSpire(MeshBuilder& builder, glm::vec3 base, float radius, int sides, float apexY, glm::vec4 color) {
    // With four sides this is the same ring as in AddBox, so a spire of radius r fits a square box
    // of half width r.
    Ring ring = MakeRing(base, {1, 0, 0}, {0, 0, -1}, radius, radius, sides, sides == 4);
    glm::vec3 apex(base.x, apexY, base.z);
    for (size_t i = 0; i < ring.size(); ++i) builder.Triangle(ring[i], ring[(i + 1) % ring.size()], apex, color);
    // The underside goes round the ring the other way, so that it faces down.
    for (size_t i = 0; i < ring.size(); ++i) builder.Triangle(base, ring[(i + 1) % ring.size()], ring[i], color);
}

}  // namespace bf::assetgen
