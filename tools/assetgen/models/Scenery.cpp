/*
 * Turns one JSON entry into a named mesh for a level. BuildScenery makes a seeded generator and a
 * mesh builder, bundles them with the source in a Context and hands that to the one function that
 * matches the type. The functions here return no geometry: they read sizes and colours with
 * defaults, then add shapes through c.builder, which fills the mesh of the returned item. The
 * shapes of an entry share one random sequence, so adding or moving a draw changes what is built
 * after it for the same seed. Ground level is y = 0; trunks, posts and walls start a little below
 * it.
 */
#include "models/Scenery.h"

#include "models/Buildings.h"
#include "models/Look.h"
#include "models/Props.h"
#include "models/SceneryShapes.h"

#include <cmath>
#include <numbers>

namespace bf::assetgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

using Context = SceneryContext;

// Stacks overlapping cones of needles, each an uneven rim that narrows to a shoulder and then to
// an apex. The trunk stops at 0.45 of the height, hidden inside the needles. With the defaults the
// tiers start at 1.76, 3.0, 4.24 and 5.48, and the last apex is at about 7.17.
void BuildPine(Context& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "height", "radius", "tiers"});
    float height = c.Number("height", 8), radius = c.Number("radius", 1.8);
    int tiers = c.Count("tiers", 4, 1, 8);
    glm::vec4 bark = c.Color("bark", "#5a3e2b"), needles = c.Color("needles", "#2f5a32");
    AddTrunk(c.builder, {{-0.1f, 0.22f}, {height * 0.45f, 0.12f}}, 6, bark);
    const int sides = 9;
    for (int i = 0; i < tiers; ++i) {
        // For four tiers this is 0, 0.25, 0.5 and 0.75. It stays below 1, so even the top tier
        // keeps more than 0.3 of the radius and a height above zero.
        float f = float(i) / float(tiers);
        float baseY = height * (0.22f + 0.62f * f);
        float tierRadius = radius * (1.0f - 0.7f * f);
        float tierHeight = height * (0.85f - 0.62f * f) * 0.55f;
        Ring rim, shoulder;
        for (int s = 0; s < sides; ++s) {
            float a = 2 * kPi * (float(s) + c.Jitter(0.2f)) / float(sides);
            float r = tierRadius * (1.0f + c.Jitter(0.15f));
            rim.push_back({r * std::sin(a), baseY + c.Jitter(0.12f), r * std::cos(a)});
            // Half the rim point's own radius at the same angle, so the uneven outline carries on
            // up the cone without a twist.
            shoulder.push_back({0.5f * r * std::sin(a), baseY + tierHeight * 0.4f, 0.5f * r * std::cos(a)});
        }
        // Higher tiers are lighter, from 0.85 at the bottom to 1.075 for the last of four. Scaling
        // the vec4 scales alpha too, so it is set back to 1.
        glm::vec4 shade = needles * (0.85f + 0.3f * f);
        shade.a = 1;
        c.builder.Loft({rim, shoulder}, shade, true, false);
        glm::vec3 apex(c.Jitter(0.05f), baseY + tierHeight, c.Jitter(0.05f));
        for (size_t s = 0; s < shoulder.size(); ++s) {
            c.builder.Triangle(shoulder[s], shoulder[(s + 1) % shoulder.size()], apex, shade);
        }
    }
}

// The crown is one lump in the middle and the rest in a circle around it. The middle one sets the
// top: with the defaults its centre is at 4.3 + 0.77 = 5.07 and its vertical radius is 2.2 * 0.8 *
// 0.8 = 1.41, so it ends near 6.48, close to the height of 6.5.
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
        // A floor this low switches off the flattening in AddLump, since the crown hangs in the
        // air.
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
        // The offset grows with the square of f, so the foot stays in place and the trunk bends
        // more the higher it gets.
        glm::vec3 centre = glm::vec3(0, -0.1f + f * height * 0.75f, 0) + lean * f * f * height * 0.3f;
        float r = glm::mix(0.26f, 0.07f, f);
        rings.push_back(MakeRing(centre, {0, 0, 1}, {1, 0, 0}, r, r * (1.0f + c.Jitter(0.1f)), 7, false));
    }
    c.builder.Loft(rings, bark, false, true);
    // The centre of the last station again, at f = 1. The closing beam starts 0.2 below it, inside
    // the trunk, and ends at height - 0.1, which is 5.4 by default.
    glm::vec3 top = glm::vec3(0, -0.1f + height * 0.75f, 0) + lean * height * 0.3f;
    for (int i = 0; i < branches; ++i) {
        float a = 2 * kPi * (float(i) + c.Jitter(0.3f)) / float(branches);
        // Branches climb as they go round: four of them start at 0.35, 0.45, 0.55 and 0.65 of the
        // height.
        float start = height * (0.35f + 0.4f * float(i) / float(branches));
        glm::vec3 from = glm::vec3(0, start, 0) + lean * (start / height) * (start / height) * height * 0.3f;
        float reach = height * (0.28f + 0.1f * float(c.rng.Uniform()));
        glm::vec3 out(std::sin(a) * reach, reach * (0.55f + c.Jitter(0.2f)), std::cos(a) * reach);
        glm::vec3 to = from + out;
        float w = 0.11f * (1.0f - 0.4f * float(i) / float(branches));
        AddBeam(c.builder, from, to, {w, w}, i % 2 ? bark : dry);
        // One twig from the branch's end, bent further out and up.
        glm::vec3 twig = to + glm::vec3(std::sin(a + 0.6f) * reach * 0.45f, reach * 0.35f, std::cos(a + 0.6f) * reach * 0.45f);
        // Starting 5% back along the branch makes the two beams overlap, so the bend shows no gap.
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
        // The factor height / radius gives each lump the proportions of the whole bush. By default
        // the middle one has radius 0.65 and vertical radius 0.65 * 0.9 * 0.9 = 0.53 about y =
        // 0.45; its underside would reach -0.08 and is cut flat at -0.05.
        AddLump(c, centre, glm::vec3(r, r * height / radius * 0.9f, r), 0.16f, -0.05f, shade);
        // Berries hang from a point a little below the lump's top (0.7 against 0.9), because the
        // surface curves down where they are shifted sideways.
        tops.push_back(centre + glm::vec3(0, r * height / radius * 0.7f, 0));
    }
    for (int i = 0; i < berries; ++i) {
        // Takes the lumps in turn: with 7 berries on 5 lumps the first two get a second one. The
        // minimum of one lump keeps the modulo from dividing by zero.
        glm::vec3 at = tops[size_t(i) % tops.size()] +
                       glm::vec3(c.Jitter(radius * 0.35f), c.Jitter(height * 0.1f), c.Jitter(radius * 0.35f));
        AddEllipsoid(c.builder, at, glm::vec3(0.06f), 4, 3, berry);
    }
}

void BuildRock(Context& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "size", "roughness"});
    // Full extents, halved into radii below. The default height of 0.9 gives a radius of 0.45
    // about y = 0.315, so before roughness the rock spans -0.135, cut at -0.05, to 0.765.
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
        // The added 0.15 brings the alpha of an opaque colour back to 1 after the scaling by 0.85.
        AddBeam(c.builder, {x, -0.15f, 0}, top, {0.12f, 0.12f}, wood * 0.85f + glm::vec4(0, 0, 0, 0.15f));
    }
    for (float y : {height * 0.4f, height * 0.8f}) {
        // Rails run 0.1 past the posts at both ends, so fences placed one length apart overlap by
        // 0.2.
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
    // The negated comparison also catches NaN. Wall lengths are divided by this value, so a tiny
    // one would give a huge number of columns.
    if (!(column >= 0.2f)) c.source["column"].Fail("must be at least 0.2");
    glm::vec4 stone = c.Color("stone", "#8c8479"), plaster = c.Color("plaster", "#b8ad9a");
    const float thick = 0.3f;
    struct Wall {
        glm::vec3 from, to;
        bool door;
    };
    float hw = width * 0.5f, hd = depth * 0.5f;
    // The walls run counter-clockwise seen from above, each starting where the one before ends.
    // The door is in the wall at +z.
    Wall walls[] = {{{-hw, 0, hd}, {hw, 0, hd}, true},
                    {{hw, 0, hd}, {hw, 0, -hd}, false},
                    {{hw, 0, -hd}, {-hw, 0, -hd}, false},
                    {{-hw, 0, -hd}, {-hw, 0, hd}, false}};
    int wallIndex = 0;
    for (const Wall& w : walls) {
        float length = glm::length(w.to - w.from);
        // Rounded to whole columns, which are then stretched to fill the wall: a depth of 5 with
        // columns of 0.6 gives 8 columns of 0.625.
        int count = std::max(1, int(std::round(length / column)));
        glm::vec3 along = (w.to - w.from) / float(count);
        // Each wall is broken down towards one end, more on the rear walls.
        float breakage = 0.35f + 0.15f * float(wallIndex++);
        for (int i = 0; i < count; ++i) {
            // Runs from 0 to 1 over the wall; the guard avoids a division by zero when the wall is
            // a single column.
            float f = float(i) / float(count - 1 > 0 ? count - 1 : 1);
            float top = height * (1.0f - breakage * f) * (0.85f + 0.25f * float(c.rng.Uniform()));
            // Comes before the window test, so at the default height a collapsed column (at most
            // 1.08 high) is too low for a window and stays solid.
            if (c.rng.Uniform() < 0.12) top *= 0.35f;  // a collapsed stretch
            bool doorway = w.door && (i == count / 2 || i == count / 2 - 1);
            bool window = !w.door && (i == count / 3 || i == 2 * count / 3) && top > 2.0f;
            glm::vec3 a = w.from + along * float(i), b = a + along;
            // Min and max are needed because two walls run in a negative direction. Half the
            // thickness is added along the wall too, which overlaps neighbouring columns and
            // closes the corners.
            glm::vec3 lo = glm::min(a, b) - glm::vec3(thick * 0.5f, 0, thick * 0.5f);
            glm::vec3 hi = glm::max(a, b) + glm::vec3(thick * 0.5f, 0, thick * 0.5f);
            // Every column takes three draws, whether door, window or solid, so changing the
            // openings leaves the random values of later columns alone.
            glm::vec4 face = c.rng.Uniform() < 0.3 ? plaster : stone;
            auto piece = [&](float y0, float y1) {
                // Slivers of 0.05 or less are left out.
                if (y1 - y0 > 0.05f) AddBox(c.builder, {lo.x, y0, lo.z}, {hi.x, y1, hi.z}, face);
            };
            if (doorway) {
                // A lintel remains only where the wall is still higher than 2.2; otherwise the
                // doorway is open to the sky.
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

// Eases t from 0 to 1 with zero slope at both ends, so neighbouring lattice cells meet without a
// crease. For example, 0.25 becomes 0.156.
float Smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise on a lattice of random heights; the tile's border stays at 0 so tiles join.
// An optional road runs along z at x = roadOffset (flat, with two darker ruts); `water` turns
// that share of the lowest ground into dark pools.
void BuildGround(Context& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "size", "cells", "amplitude", "road", "roadOffset", "water"});
    float size = c.Number("size", 20), amplitude = c.Number("amplitude", 0.25);
    float road = c.Number("road", 0), roadOffset = c.Number("roadOffset", 0), water = c.Number("water", 0);
    int cells = c.Count("cells", 16, 2, 64);
    glm::vec4 grass = c.Color("grass", "#5d8a3c"), dry = c.Color("dry", "#8a8a4a"), dirt = c.Color("dirt", "#7a6446");
    glm::vec4 roadColor = c.Color("road", "#8a7252"), rut = c.Color("rut", "#66553f"), pool = c.Color("water", "#2c3a34");
    const int lattice = 5;
    std::vector<float> noise(size_t((lattice + 1) * (lattice + 1)));
    std::vector<float> tint(noise.size());
    for (size_t i = 0; i < noise.size(); ++i) {
        noise[i] = float(c.rng.Signed());
        tint[i] = float(c.rng.Uniform());
    }
    auto sample = [&](const std::vector<float>& field, float x, float z) {
        float gx = x * lattice, gz = z * lattice;
        // At x = 1, gx is 5; the limit keeps ix at 4 with a fraction of 1, which reads the last
        // lattice point. Without it, ix + 1 would run past the row.
        int ix = std::min(int(gx), lattice - 1), iz = std::min(int(gz), lattice - 1);
        float fx = Smooth(gx - float(ix)), fz = Smooth(gz - float(iz));
        auto at = [&](int a, int b) { return field[size_t(b * (lattice + 1) + a)]; };
        return glm::mix(glm::mix(at(ix, iz), at(ix + 1, iz), fx), glm::mix(at(ix, iz + 1), at(ix + 1, iz + 1), fx), fz);
    };
    // 0 on the road, 1 a cell or more beside it.
    auto offRoad = [&](float x) {
        if (road <= 0) return 1.0f;
        float cell = size / float(cells);
        // With size 20, 16 cells and a road 3 wide, a point 2 from the middle of the road gives (2
        // - 1.5) / 1.25 = 0.4.
        return glm::clamp((std::abs(x - roadOffset) - road * 0.5f) / cell, 0.0f, 1.0f);
    };
    std::vector<glm::vec3> grid;
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            float u = float(x) / float(cells), w = float(z) / float(cells);
            float edge = std::min({u, 1 - u, w, 1 - w}) * 4;  // fades to 0 on the border
            float px = (u - 0.5f) * size;
            float n = sample(noise, u, w);
            float h = amplitude * n * std::min(edge, 1.0f) * offRoad(px);
            // A water share of 0.2 puts the limit at -0.6. Pools are pressed down to at least 0.04
            // even where the ground is flat, and the second fade brings the border back to 0.
            if (water > 0 && n < -1 + 2 * water) h = std::min(h, -0.04f) * std::min(edge, 1.0f);
            grid.push_back({px, h, (w - 0.5f) * size});
        }
    }
    auto at = [&](int x, int z) { return grid[size_t(z * (cells + 1) + x)]; };
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            float cu = (float(x) + 0.5f) / float(cells), cw = (float(z) + 0.5f) / float(cells);
            float t = sample(tint, cu, cw);
            // The bands join without a jump: 0.55 is still pure grass, 0.8 is pure dry and 1 is
            // pure dirt.
            glm::vec4 color = t < 0.55f ? grass : t < 0.8f ? glm::mix(grass, dry, (t - 0.55f) * 4) : glm::mix(dry, dirt, std::min((t - 0.8f) * 5, 1.0f));
            float px = (cu - 0.5f) * size;
            if (road > 0 && std::abs(px - roadOffset) < road * 0.5f) {
                float across = std::abs(px - roadOffset) / (road * 0.5f);
                // Measured from the middle to either side, so one test gives both ruts. On a road
                // 3 wide they lie 0.525 to 0.975 from the middle.
                color = across > 0.35f && across < 0.65f ? rut : glm::mix(roadColor, dirt, t * 0.4f);
            } else if (road > 0 && offRoad(px) < 1) {
                color = glm::mix(roadColor, color, 0.5f);
            }
            // Uses the same noise and limit as the heights, here at the cell's centre. It comes
            // last, so pools also cover the road and verge colours.
            if (water > 0 && sample(noise, cu, cw) < -1 + 2 * water) color = glm::mix(pool, color, 0.15f);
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
    // A separate generator for the colour jitter, so that it takes no numbers from the sequence
    // that forms the shapes.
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
        // The calls do the building themselves and return whether they knew the type, so the body
        // is empty and props are tried only when no building matched.
        BuildGround(c);
    } else if (BuildBuilding(type, c) || BuildProp(type, c)) {
    } else {
        source["type"].Fail("unknown type \"" + type + "\" (pine, broadleaf, dead, bush, rock, fence, ruin, ground, " + kBuildingTypes + ", " + kPropTypes + ")");
    }
    return item;
}

}  // namespace bf::assetgen
