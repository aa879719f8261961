#include "models/Scenery.h"

#include "models/Look.h"

#include <cmath>
#include <map>
#include <numbers>

namespace bf::assetgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Context {
    const JsonNode& source;
    Rng rng;
    MeshBuilder& builder;

    float Number(const char* key, double fallback) const { return float(source.Number(key, fallback)); }
    glm::vec4 Color(const char* key, const char* fallback) const {
        if (source.Has("colors") && source["colors"].Has(key)) return ParseColor(source["colors"][key]);
        return ParseColor(JsonNode::FromText(std::string("\"") + fallback + "\"", "(default colour)"));
    }
    float Jitter(float amount) { return amount * float(rng.Signed()); }
    int Count(const char* key, int fallback, int lo, int hi) const {
        int n = source.Int(key, fallback);
        if (n < lo || n > hi) source[key].Fail("must be in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
        return n;
    }
};

// A round trunk through (height, radius) stations, sunk a little into the ground.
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

// A box from `a` to `b` along its length, `size` across (width, depth).
void AddBeam(MeshBuilder& builder, glm::vec3 a, glm::vec3 b, glm::vec2 size, glm::vec4 color) {
    glm::vec3 u, v;
    AxisFrame(b - a, u, v);
    builder.Loft({MakeRing(a, u, v, size.x * 0.5f, size.y * 0.5f, 4, true),
                  MakeRing(b, u, v, size.x * 0.5f, size.y * 0.5f, 4, true)},
                 color, true, true);
}

// A once-subdivided icosahedron (80 faces) with every corner pushed in or out at random.
void AddLump(Context& c, glm::vec3 center, glm::vec3 radii, float roughness, float floorY, glm::vec4 color) {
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
        p = center + p * radii * (1.0f + c.Jitter(roughness));
        p.y = std::max(p.y, floorY);
    }
    for (glm::uvec3 f : fine) c.builder.Triangle(points[f.x], points[f.y], points[f.z], color);
}

void BuildPine(Context& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "height", "radius", "tiers"});
    float height = c.Number("height", 8), radius = c.Number("radius", 1.8);
    int tiers = c.Count("tiers", 4, 1, 8);
    glm::vec4 bark = c.Color("bark", "#5a3e2b"), needles = c.Color("needles", "#2f5a32");
    AddTrunk(c.builder, {{-0.1f, 0.22f}, {height * 0.45f, 0.12f}}, 6, bark);
    const int sides = 9;
    for (int i = 0; i < tiers; ++i) {
        float f = float(i) / float(tiers);
        float baseY = height * (0.22f + 0.62f * f);
        float tierRadius = radius * (1.0f - 0.7f * f);
        float tierHeight = height * (0.85f - 0.62f * f) * 0.55f;
        Ring rim, shoulder;
        for (int s = 0; s < sides; ++s) {
            float a = 2 * kPi * (float(s) + c.Jitter(0.2f)) / float(sides);
            float r = tierRadius * (1.0f + c.Jitter(0.15f));
            rim.push_back({r * std::sin(a), baseY + c.Jitter(0.12f), r * std::cos(a)});
            shoulder.push_back({0.5f * r * std::sin(a), baseY + tierHeight * 0.4f, 0.5f * r * std::cos(a)});
        }
        glm::vec4 shade = needles * (0.85f + 0.3f * f);
        shade.a = 1;
        c.builder.Loft({rim, shoulder}, shade, true, false);
        glm::vec3 apex(c.Jitter(0.05f), baseY + tierHeight, c.Jitter(0.05f));
        for (size_t s = 0; s < shoulder.size(); ++s) {
            c.builder.Triangle(shoulder[s], shoulder[(s + 1) % shoulder.size()], apex, shade);
        }
    }
}

void BuildBroadleaf(Context& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "height", "radius", "blobs"});
    float height = c.Number("height", 6.5), radius = c.Number("radius", 2.2);
    int blobs = c.Count("blobs", 5, 1, 8);
    glm::vec4 bark = c.Color("bark", "#6b4a33"), leaves = c.Color("leaves", "#4f7f35");
    float crownY = height - radius;
    AddTrunk(c.builder, {{-0.1f, 0.3f}, {crownY * 0.55f, 0.2f}, {crownY, 0.12f}}, 7, bark);
    for (int i = 0; i < 2; ++i) {
        float a = float(c.rng.Uniform()) * 2 * kPi;
        glm::vec3 from(0, crownY * 0.6f, 0), to(std::sin(a) * radius * 0.6f, crownY + 0.3f, std::cos(a) * radius * 0.6f);
        AddBeam(c.builder, from, to, {0.14f, 0.14f}, bark);
    }
    for (int i = 0; i < blobs; ++i) {
        float a = 2 * kPi * float(i) / float(blobs) + c.Jitter(0.4f);
        float out = i == 0 ? 0 : radius * 0.55f;
        glm::vec3 center(std::sin(a) * out, crownY + (i == 0 ? radius * 0.35f : c.Jitter(0.4f)), std::cos(a) * out);
        float r = radius * (i == 0 ? 0.8f : 0.6f) * (1.0f + c.Jitter(0.12f));
        glm::vec4 shade = leaves * (0.85f + 0.3f * float(c.rng.Uniform()));
        shade.a = 1;
        AddLump(c, center, glm::vec3(r, r * 0.8f, r), 0.18f, -1e9f, shade);
    }
}

// A leaning, bare trunk that forks into crooked branches, each forking once more.
void BuildDead(Context& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "height", "branches"});
    float height = c.Number("height", 5.5);
    int branches = c.Count("branches", 4, 1, 8);
    glm::vec4 bark = c.Color("bark", "#6e6259"), dry = c.Color("dry", "#857868");
    glm::vec3 lean(c.Jitter(0.25f), 0, c.Jitter(0.25f));
    std::vector<Ring> rings;
    const int stations = 4;
    for (int i = 0; i <= stations; ++i) {
        float f = float(i) / float(stations);
        glm::vec3 centre = glm::vec3(0, -0.1f + f * height * 0.75f, 0) + lean * f * f * height * 0.3f;
        float r = glm::mix(0.26f, 0.07f, f);
        rings.push_back(MakeRing(centre, {0, 0, 1}, {1, 0, 0}, r, r * (1.0f + c.Jitter(0.1f)), 7, false));
    }
    c.builder.Loft(rings, bark, false, true);
    glm::vec3 top = glm::vec3(0, -0.1f + height * 0.75f, 0) + lean * height * 0.3f;
    for (int i = 0; i < branches; ++i) {
        float a = 2 * kPi * (float(i) + c.Jitter(0.3f)) / float(branches);
        float start = height * (0.35f + 0.4f * float(i) / float(branches));
        glm::vec3 from = glm::vec3(0, start, 0) + lean * (start / height) * (start / height) * height * 0.3f;
        float reach = height * (0.28f + 0.1f * float(c.rng.Uniform()));
        glm::vec3 out(std::sin(a) * reach, reach * (0.55f + c.Jitter(0.2f)), std::cos(a) * reach);
        glm::vec3 to = from + out;
        float w = 0.11f * (1.0f - 0.4f * float(i) / float(branches));
        AddBeam(c.builder, from, to, {w, w}, i % 2 ? bark : dry);
        // One twig from the branch's end, bent further out and up.
        glm::vec3 twig = to + glm::vec3(std::sin(a + 0.6f) * reach * 0.45f, reach * 0.35f, std::cos(a + 0.6f) * reach * 0.45f);
        AddBeam(c.builder, to - out * 0.05f, twig, {w * 0.6f, w * 0.6f}, dry);
    }
    AddBeam(c.builder, top - glm::vec3(0, 0.2f, 0), top + glm::vec3(c.Jitter(0.3f), height * 0.25f, c.Jitter(0.3f)),
            {0.06f, 0.06f}, dry);
}

// A low mound of leafy lumps, with a few darker ones underneath and optional berries.
void BuildBush(Context& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "radius", "height", "lumps", "berries"});
    float radius = c.Number("radius", 1.0), height = c.Number("height", 0.9);
    int lumps = c.Count("lumps", 5, 1, 10);
    int berries = c.Count("berries", 0, 0, 40);
    glm::vec4 leaves = c.Color("leaves", "#4a7a30"), shadow = c.Color("shadow", "#33562a"), berry = c.Color("berry", "#a3262a");
    std::vector<glm::vec3> tops;
    for (int i = 0; i < lumps; ++i) {
        float a = 2 * kPi * float(i) / float(lumps) + c.Jitter(0.3f);
        float out = i == 0 ? 0 : radius * 0.5f;
        float r = radius * (i == 0 ? 0.65f : 0.45f) * (1.0f + c.Jitter(0.15f));
        glm::vec3 centre(std::sin(a) * out, height * (i == 0 ? 0.5f : 0.35f), std::cos(a) * out);
        glm::vec4 shade = (i == 0 ? leaves : glm::mix(shadow, leaves, 0.5f + 0.5f * float(c.rng.Uniform())));
        shade.a = 1;
        AddLump(c, centre, glm::vec3(r, r * height / radius * 0.9f, r), 0.16f, -0.05f, shade);
        tops.push_back(centre + glm::vec3(0, r * height / radius * 0.7f, 0));
    }
    for (int i = 0; i < berries; ++i) {
        glm::vec3 at = tops[size_t(i) % tops.size()] +
                       glm::vec3(c.Jitter(radius * 0.35f), c.Jitter(height * 0.1f), c.Jitter(radius * 0.35f));
        AddEllipsoid(c.builder, at, glm::vec3(0.06f), 4, 3, berry);
    }
}

void BuildRock(Context& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "size", "roughness"});
    glm::vec3 size = c.source.Has("size") ? ReadVec3(c.source["size"]) : glm::vec3(1.2f, 0.9f, 1.0f);
    float roughness = c.Number("roughness", 0.22);
    glm::vec4 stone = c.Color("stone", "#7b7b76");
    // Sunk a little into the ground with a flat underside.
    AddLump(c, {0, size.y * 0.35f, 0}, size * 0.5f, roughness, -0.05f, stone);
}

void BuildFence(Context& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "length", "height"});
    float length = c.Number("length", 2.5), height = c.Number("height", 1.1);
    glm::vec4 wood = c.Color("wood", "#7a5a3a");
    float half = length * 0.5f;
    for (float x : {-half, half}) {
        glm::vec3 top(x + c.Jitter(0.04f), height, c.Jitter(0.04f));
        AddBeam(c.builder, {x, -0.15f, 0}, top, {0.12f, 0.12f}, wood * 0.85f + glm::vec4(0, 0, 0, 0.15f));
    }
    for (float y : {height * 0.4f, height * 0.8f}) {
        glm::vec3 a(-half - 0.1f, y + c.Jitter(0.03f), 0.08f), b(half + 0.1f, y + c.Jitter(0.03f), 0.08f);
        AddBeam(c.builder, a, b, {0.13f, 0.045f}, wood);
    }
}

// Walls of columns of uneven height around a rectangle, a door and windows left open,
// rubble inside.
void BuildRuin(Context& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "width", "depth", "height", "column"});
    float width = c.Number("width", 6), depth = c.Number("depth", 5), height = c.Number("height", 2.8);
    float column = c.Number("column", 0.6);
    if (!(column >= 0.2f)) c.source["column"].Fail("must be at least 0.2");
    glm::vec4 stone = c.Color("stone", "#8c8479"), plaster = c.Color("plaster", "#b8ad9a");
    const float thick = 0.3f;
    struct Wall {
        glm::vec3 from, to;
        bool door;
    };
    float hw = width * 0.5f, hd = depth * 0.5f;
    Wall walls[] = {{{-hw, 0, hd}, {hw, 0, hd}, true},
                    {{hw, 0, hd}, {hw, 0, -hd}, false},
                    {{hw, 0, -hd}, {-hw, 0, -hd}, false},
                    {{-hw, 0, -hd}, {-hw, 0, hd}, false}};
    int wallIndex = 0;
    for (const Wall& w : walls) {
        float length = glm::length(w.to - w.from);
        int count = std::max(1, int(std::round(length / column)));
        glm::vec3 along = (w.to - w.from) / float(count);
        // Each wall is broken down towards one end, more on the rear walls.
        float breakage = 0.35f + 0.15f * float(wallIndex++);
        for (int i = 0; i < count; ++i) {
            float f = float(i) / float(count - 1 > 0 ? count - 1 : 1);
            float top = height * (1.0f - breakage * f) * (0.85f + 0.25f * float(c.rng.Uniform()));
            if (c.rng.Uniform() < 0.12) top *= 0.35f;  // a collapsed stretch
            bool doorway = w.door && (i == count / 2 || i == count / 2 - 1);
            bool window = !w.door && (i == count / 3 || i == 2 * count / 3) && top > 2.0f;
            glm::vec3 a = w.from + along * float(i), b = a + along;
            glm::vec3 lo = glm::min(a, b) - glm::vec3(thick * 0.5f, 0, thick * 0.5f);
            glm::vec3 hi = glm::max(a, b) + glm::vec3(thick * 0.5f, 0, thick * 0.5f);
            glm::vec4 face = c.rng.Uniform() < 0.3 ? plaster : stone;
            auto piece = [&](float y0, float y1) {
                if (y1 - y0 > 0.05f) AddBox(c.builder, {lo.x, y0, lo.z}, {hi.x, y1, hi.z}, face);
            };
            if (doorway) {
                if (top > 2.2f) piece(2.1f, top);
            } else if (window) {
                piece(-0.05f, 0.9f);
                piece(1.8f, top);
            } else {
                piece(-0.05f, top);
            }
        }
    }
    for (int i = 0; i < 6; ++i) {
        glm::vec3 at(c.Jitter(hw * 0.7f), 0, c.Jitter(hd * 0.7f));
        float s = 0.25f + 0.35f * float(c.rng.Uniform());
        glm::vec3 h(s, s * 0.5f, s * 0.8f);
        AddBox(c.builder, at - glm::vec3(h.x, 0.05f, h.z), at + glm::vec3(h.x, h.y, h.z), stone * 0.8f + glm::vec4(0, 0, 0, 0.2f));
    }
}

float Smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise on a lattice of random heights; the tile's border stays at 0 so tiles join.
void BuildGround(Context& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "size", "cells", "amplitude"});
    float size = c.Number("size", 20), amplitude = c.Number("amplitude", 0.25);
    int cells = c.Count("cells", 16, 2, 64);
    glm::vec4 grass = c.Color("grass", "#5d8a3c"), dry = c.Color("dry", "#8a8a4a"), dirt = c.Color("dirt", "#7a6446");
    const int lattice = 5;
    std::vector<float> noise(size_t((lattice + 1) * (lattice + 1)));
    std::vector<float> tint(noise.size());
    for (size_t i = 0; i < noise.size(); ++i) {
        noise[i] = float(c.rng.Signed());
        tint[i] = float(c.rng.Uniform());
    }
    auto sample = [&](const std::vector<float>& field, float x, float z) {
        float gx = x * lattice, gz = z * lattice;
        int ix = std::min(int(gx), lattice - 1), iz = std::min(int(gz), lattice - 1);
        float fx = Smooth(gx - float(ix)), fz = Smooth(gz - float(iz));
        auto at = [&](int a, int b) { return field[size_t(b * (lattice + 1) + a)]; };
        return glm::mix(glm::mix(at(ix, iz), at(ix + 1, iz), fx), glm::mix(at(ix, iz + 1), at(ix + 1, iz + 1), fx), fz);
    };
    std::vector<glm::vec3> grid;
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            float u = float(x) / float(cells), w = float(z) / float(cells);
            float edge = std::min({u, 1 - u, w, 1 - w}) * 4;  // fades to 0 on the border
            float h = amplitude * sample(noise, u, w) * std::min(edge, 1.0f);
            grid.push_back({(u - 0.5f) * size, h, (w - 0.5f) * size});
        }
    }
    auto at = [&](int x, int z) { return grid[size_t(z * (cells + 1) + x)]; };
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            float t = sample(tint, (float(x) + 0.5f) / float(cells), (float(z) + 0.5f) / float(cells));
            glm::vec4 color = t < 0.55f ? grass : t < 0.8f ? glm::mix(grass, dry, (t - 0.55f) * 4) : glm::mix(dry, dirt, std::min((t - 0.8f) * 5, 1.0f));
            // Counter-clockwise seen from above: the faces look up.
            c.builder.Quad(at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x + 1, z), color);
        }
    }
}

}  // namespace

SceneryItem BuildScenery(const JsonNode& source) {
    source.ExpectObject();
    SceneryItem item;
    item.node = source["node"].AsString();
    MeshBuilder builder(item.mesh);
    Context c{source, Rng(uint64_t(source["seed"].AsInt())), builder};
    Rng jitter(uint64_t(source["seed"].AsInt()), 7);
    builder.SetColorJitter(&jitter, 0.08f);
    std::string type = source["type"].AsString();
    if (type == "pine") {
        BuildPine(c);
    } else if (type == "broadleaf") {
        BuildBroadleaf(c);
    } else if (type == "dead") {
        BuildDead(c);
    } else if (type == "bush") {
        BuildBush(c);
    } else if (type == "rock") {
        BuildRock(c);
    } else if (type == "fence") {
        BuildFence(c);
    } else if (type == "ruin") {
        BuildRuin(c);
    } else if (type == "ground") {
        BuildGround(c);
    } else {
        source["type"].Fail("unknown type \"" + type + "\" (pine, broadleaf, dead, bush, rock, fence, ruin, ground)");
    }
    return item;
}

}  // namespace bf::assetgen
