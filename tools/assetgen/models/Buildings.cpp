#include "models/Buildings.h"

#include <cmath>
#include <numbers>

namespace bf::assetgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A dark opening standing a little proud of the wall at x, so it reads from the front.
void AddOpening(MeshBuilder& b, float x, float z0, float z1, float y0, float y1, glm::vec4 color) {
    AddBox(b, {x - 0.05f, y0, z0}, {x + 0.04f, y1, z1}, color);
}

// A red barn, gable to the front: plank walls with white corner boards, a big door with its
// cross braces, a hay loft opening and a dark roof.
void BuildBarn(SceneryContext& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "width", "depth", "height"});
    float w = c.Number("width", 7), d = c.Number("depth", 6), h = c.Number("height", 3.4);
    glm::vec4 walls = c.Color("walls", "#9b3a2c"), trim = c.Color("trim", "#e8e0d0"), roof = c.Color("roof", "#4a4440");
    glm::vec4 door = c.Color("door", "#6e2a20"), dark = c.Color("dark", "#241a16");
    float hw = w * 0.5f, hd = d * 0.5f;
    // Planks: vertical strips of slightly different shade on the front and the sides.
    const int planks = std::max(4, int(d / 0.45f));
    for (int i = 0; i < planks; ++i) {
        float z0 = -hd + d * float(i) / float(planks), z1 = -hd + d * float(i + 1) / float(planks);
        AddBox(c.builder, {-hw, -0.05f, z0}, {hw, h, z1}, Shade(walls, 0.9f + 0.2f * float(c.rng.Uniform())));
    }
    float ridge = h + d * 0.45f;
    // The gable wall above the eaves on both ends.
    for (float x : {hw - 0.1f, -hw}) {
        Ring tri = {{x, ridge - 0.1f, 0}, {x, h, hd}, {x, h, -hd}};
        Ring tri2 = tri;
        for (glm::vec3& p : tri2) p.x += 0.1f;
        c.builder.Loft({tri, tri2}, walls, true, true);
    }
    AddGableRoof(c.builder, -hw - 0.3f, hw + 0.35f, h - 0.15f, ridge + 0.1f, hd + 0.45f, roof);
    // Corner boards and the eave trim on the front.
    for (float z : {-hd, hd}) AddBeam(c.builder, {hw + 0.02f, -0.05f, z}, {hw + 0.02f, h, z}, {0.16f, 0.16f}, trim);
    // The door: two leaves with a white frame and a cross on each.
    float dw = std::min(d * 0.22f, 1.4f), dh = std::min(h * 0.78f, 2.8f);
    AddOpening(c.builder, hw + 0.02f, -dw, dw, 0, dh, door);
    AddBeam(c.builder, {hw + 0.1f, dh, -dw - 0.08f}, {hw + 0.1f, dh, dw + 0.08f}, {0.12f, 0.12f}, trim);
    for (float z : {-dw, 0.0f, dw}) AddBeam(c.builder, {hw + 0.1f, 0, z}, {hw + 0.1f, dh, z}, {0.12f, 0.12f}, trim);
    for (float s : {-1.0f, 1.0f}) {
        AddBeam(c.builder, {hw + 0.12f, 0.1f, s * 0.06f}, {hw + 0.12f, dh - 0.1f, s * (dw - 0.06f)}, {0.1f, 0.1f}, trim);
        AddBeam(c.builder, {hw + 0.12f, dh - 0.1f, s * 0.06f}, {hw + 0.12f, 0.1f, s * (dw - 0.06f)}, {0.1f, 0.1f}, trim);
    }
    // The loft opening in the gable, with hay showing.
    float ly = h + 0.15f;
    AddOpening(c.builder, hw + 0.02f, -0.5f, 0.5f, ly, ly + 0.9f, dark);
    AddBox(c.builder, {hw - 0.05f, ly, -0.45f}, {hw + 0.08f, ly + 0.3f, 0.45f}, c.Color("hay", "#d2b04c"));
    AddBeam(c.builder, {hw + 0.1f, ly + 0.95f, -0.6f}, {hw + 0.1f, ly + 0.95f, 0.6f}, {0.1f, 0.1f}, trim);
    // A lean-to on the left side.
    AddBox(c.builder, {-hw * 0.6f, -0.05f, -hd - 2.0f}, {hw * 0.6f, h * 0.55f, -hd}, Shade(walls, 0.8f));
    AddBeam(c.builder, {0, h * 0.55f + 0.05f, -hd - 2.2f}, {0, h * 0.8f, -hd}, {w * 1.25f, 0.1f}, roof);
}

// A house of plaster with a timber frame on its front, door, windows with shutters, chimney
// and roof; a ruined one has burnt rafters where half its roof was and black window holes.
void BuildHouse(SceneryContext& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "width", "depth", "height", "ruined"});
    float w = c.Number("width", 4.5), d = c.Number("depth", 7), h = c.Number("height", 3);
    bool ruined = c.source.Has("ruined") && c.source["ruined"].AsBool();
    glm::vec4 plaster = c.Color("plaster", "#d8ccb0"), timber = c.Color("timber", "#4a3424");
    glm::vec4 roof = c.Color("roof", "#7a4a36"), dark = c.Color("dark", "#1e1a18"), shutter = c.Color("shutter", "#45603c");
    float hw = w * 0.5f, hd = d * 0.5f;
    AddBox(c.builder, {-hw, -0.05f, -hd}, {hw, h, hd}, plaster);
    // The frame: sill, top plate, posts and braces on the front.
    float fx = hw + 0.03f;
    AddBeam(c.builder, {fx, 0.15f, -hd}, {fx, 0.15f, hd}, {0.12f, 0.2f}, timber);
    AddBeam(c.builder, {fx, h - 0.1f, -hd}, {fx, h - 0.1f, hd}, {0.12f, 0.2f}, timber);
    AddBeam(c.builder, {fx, h * 0.5f, -hd}, {fx, h * 0.5f, hd}, {0.1f, 0.14f}, timber);
    const int bays = std::max(2, int(d / 1.8f));
    for (int i = 0; i <= bays; ++i) {
        float z = -hd + d * float(i) / float(bays);
        AddBeam(c.builder, {fx, 0.1f, z}, {fx, h, z}, {0.1f, 0.16f}, timber);
        if (i < bays && i % 2 == 0) {
            float z2 = -hd + d * float(i + 1) / float(bays);
            AddBeam(c.builder, {fx, 0.2f, z}, {fx, h * 0.5f, z2}, {0.08f, 0.12f}, timber);
        }
    }
    // Door in the middle, windows in the other bays, upstairs windows above.
    AddOpening(c.builder, fx, -0.5f, 0.5f, 0, 2.1f, ruined ? dark : Shade(timber, 1.4f));
    for (int i = 0; i < bays; ++i) {
        float z0 = -hd + d * float(i) / float(bays), z1 = -hd + d * float(i + 1) / float(bays);
        float zc = (z0 + z1) * 0.5f;
        if (std::abs(zc) < 0.9f) continue;
        for (float y : {0.9f, h * 0.5f + 0.35f}) {
            if (y + 0.9f > h) continue;
            AddOpening(c.builder, fx + 0.02f, zc - 0.35f, zc + 0.35f, y, y + 0.8f, ruined ? dark : c.Color("glass", "#3a4a58"));
            if (!ruined)
                for (float s : {-1.0f, 1.0f})
                    AddOpening(c.builder, fx + 0.04f, zc + s * 0.38f - 0.17f, zc + s * 0.38f + 0.17f, y - 0.02f, y + 0.82f, shutter);
        }
    }
    // The roof runs along the front; the gable ends are plaster.
    float ridge = h + w * 0.45f;
    AddGableRoof(c.builder, -hd, hd, h - 0.02f, ridge - 0.1f, hw, plaster, true);
    if (!ruined) {
        AddGableRoof(c.builder, -hd - 0.35f, hd + 0.35f, h - 0.25f, ridge, hw + 0.45f, roof, true);
        AddBox(c.builder, {-hw * 0.4f, h, hd * 0.45f}, {-hw * 0.4f + 0.6f, ridge + 0.5f, hd * 0.45f + 0.6f}, Shade(plaster, 0.6f));
    } else {
        // Half the roof left, the rest bare rafters, some fallen.
        AddGableRoof(c.builder, -hd - 0.35f, -hd * 0.1f, h - 0.25f, ridge, hw + 0.45f, Shade(roof, 0.6f), true);
        AddBeam(c.builder, {0, ridge - 0.05f, -hd * 0.1f}, {0, ridge - 0.05f, hd * 0.7f}, {0.16f, 0.16f}, Shade(timber, 0.5f));
        for (int i = 0; i < 6; ++i) {
            float z = -hd * 0.05f + (hd * 1.1f) * float(i) / 6.0f;
            for (float s : {-1.0f, 1.0f}) {
                if (c.rng.Uniform() < 0.3) continue;
                AddBeam(c.builder, {s * (hw + 0.2f), h - 0.1f, z}, {0, ridge - 0.1f, z}, {0.12f, 0.12f}, Shade(timber, 0.6f));
            }
        }
        for (int i = 0; i < 5; ++i) {
            glm::vec3 at(hw + 0.6f + c.Jitter(0.4f), 0, c.Jitter(hd));
            float s = 0.2f + 0.25f * float(c.rng.Uniform());
            AddBox(c.builder, at - glm::vec3(s, 0.05f, s * 0.7f), at + glm::vec3(s, s * 0.6f, s * 0.7f), Shade(plaster, 0.75f));
        }
    }
}

// A stone tower, square or round, with arrow slits, and battlements or a pointed roof.
void BuildTower(SceneryContext& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "radius", "height", "sides", "roof", "broken"});
    float r = c.Number("radius", 2), h = c.Number("height", 9), broken = c.Number("broken", 0);
    int sides = c.Count("sides", 4, 4, 16);
    std::string roofKind = c.Choice("roof", "battlements", {"battlements", "spire", "none"});
    glm::vec4 stone = c.Color("stone", "#8a857c"), dark = c.Color("dark", "#1c1a1a"), roof = c.Color("roof", "#4e4a58");
    // Courses of stone, each a little inset and shaded differently.
    const int courses = std::max(3, int(h / 0.9f));
    std::vector<Ring> rings;
    for (int i = 0; i <= courses; ++i) {
        float y = -0.05f + h * float(i) / float(courses);
        float ri = r * (1.0f - 0.06f * float(i) / float(courses));
        rings.push_back(MakeRing({0, y, 0}, {1, 0, 0}, {0, 0, -1}, ri, ri, sides, sides == 4));
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        c.builder.Loft({rings[i], rings[i + 1]}, Shade(stone, 0.9f + 0.15f * float(c.rng.Uniform())), false, false);
    float top = h;
    if (broken > 0) {
        // A broken top: uneven stumps of wall in place of a roof.
        for (size_t s = 0; s < rings.back().size(); ++s) {
            glm::vec3 a = rings.back()[s], b = rings.back()[(s + 1) % rings.back().size()];
            float stump = broken * float(c.rng.Uniform());
            AddBeam(c.builder, (a + b) * 0.5f, (a + b) * 0.5f + glm::vec3(0, stump, 0), {glm::length(b - a), 0.45f}, stone);
        }
    } else if (roofKind == "battlements") {
        float rt = r * 0.94f + 0.25f;
        Ring ledge = MakeRing({0, top, 0}, {1, 0, 0}, {0, 0, -1}, rt, rt, sides, sides == 4);
        c.builder.Loft({MakeRing({0, top - 0.3f, 0}, {1, 0, 0}, {0, 0, -1}, rt, rt, sides, sides == 4), ledge}, Shade(stone, 0.85f), true, true);
        const int merlons = sides == 4 ? 12 : sides * 2;
        for (int i = 0; i < merlons; i += 2) {
            float a0 = 2 * kPi * float(i) / float(merlons), a1 = 2 * kPi * float(i + 1) / float(merlons);
            glm::vec3 p0(std::cos(a0) * rt, top, -std::sin(a0) * rt), p1(std::cos(a1) * rt, top, -std::sin(a1) * rt);
            if (sides == 4) {
                p0 = glm::clamp(p0 * 1.42f, glm::vec3(-rt, top, -rt), glm::vec3(rt, top, rt));
                p1 = glm::clamp(p1 * 1.42f, glm::vec3(-rt, top, -rt), glm::vec3(rt, top, rt));
                p0.y = p1.y = top;
            }
            AddBeam(c.builder, (p0 + p1) * 0.5f, (p0 + p1) * 0.5f + glm::vec3(0, 0.7f, 0), {glm::length(p1 - p0) + 0.05f, 0.4f}, stone);
        }
    } else if (roofKind == "spire") {
        AddSpire(c.builder, {0, top - 0.05f, 0}, r * 1.12f, sides, top + r * 2.4f, roof);
    }
    // Arrow slits on the front, one above the other, and a door at the foot.
    for (float y = 2.5f; y < top - 1.2f; y += 2.4f)
        AddOpening(c.builder, r * (1.0f - 0.06f * y / h) + 0.01f, -0.12f, 0.12f, y, y + 0.9f, dark);
    AddOpening(c.builder, r + 0.01f, -0.55f, 0.55f, 0, 1.9f, dark);
}

// A tapering eight-sided mill tower with a cap, a door and small windows; the sails are their
// own model, to turn on the hub at (radius top + 0.3, height + 0.6, 0).
void BuildWindmill(SceneryContext& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "radius", "height"});
    float r = c.Number("radius", 2.2), h = c.Number("height", 7.5);
    glm::vec4 walls = c.Color("walls", "#cfc3a8"), base = c.Color("base", "#7c766c"), cap = c.Color("cap", "#5a3f2e");
    glm::vec4 dark = c.Color("dark", "#2a2220"), wood = c.Color("wood", "#6a4e36");
    auto ring = [&](float y, float radius) { return MakeRing({0, y, 0}, {1, 0, 0}, {0, 0, -1}, radius, radius, 8, false); };
    c.builder.Loft({ring(-0.05f, r * 1.05f), ring(0.9f, r * 1.02f)}, base, false, false);
    c.builder.Loft({ring(0.9f, r), ring(h, r * 0.62f)}, walls, false, true);
    // The cap: a boat-shaped roof across the top, leaning towards the sails.
    AddGableRoof(c.builder, -r * 0.9f, r * 0.85f, h - 0.1f, h + r * 0.8f, r * 0.72f, cap);
    AddBeam(c.builder, {r * 0.5f, h + 0.6f, 0}, {r * 0.62f + 0.5f, h + 0.6f, 0}, {0.3f, 0.3f}, wood);
    AddOpening(c.builder, r * 0.98f, -0.5f, 0.5f, 0, 2.0f, dark);
    AddBeam(c.builder, {r * 1.05f, 2.05f, -0.6f}, {r * 1.05f, 2.05f, 0.6f}, {0.12f, 0.12f}, wood);
    for (float y : {3.4f, 5.4f}) {
        float ry = r * (1.0f - 0.38f * y / h);
        AddOpening(c.builder, ry, -0.3f, 0.3f, y, y + 0.6f, dark);
    }
    // A gallery rail round the waist.
    for (int i = 0; i < 8; ++i) {
        float a = 2 * kPi * float(i) / 8.0f;
        glm::vec3 p(std::cos(a) * r * 0.95f, 3.0f, std::sin(a) * r * 0.95f);
        glm::vec3 q(std::cos(a + kPi / 4) * r * 0.95f, 3.0f, std::sin(a + kPi / 4) * r * 0.95f);
        AddBeam(c.builder, p * glm::vec3(1.12f, 1, 1.12f), q * glm::vec3(1.12f, 1, 1.12f), {0.1f, 0.25f}, wood);
    }
}

// Four lattice sails about the hub at the origin, in the x-y plane, to turn about z.
void BuildSails(SceneryContext& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "length"});
    float length = c.Number("length", 4.5);
    glm::vec4 wood = c.Color("wood", "#6a4e36"), cloth = c.Color("cloth", "#e2d8c0");
    AddCylinder(c.builder, {0, 0, -0.25f}, {0, 0, 0.3f}, 0.28f, 8, wood);
    for (int i = 0; i < 4; ++i) {
        float a = kPi * 0.5f * float(i) + 0.3f;
        glm::vec3 along(std::cos(a), std::sin(a), 0), across(-std::sin(a), std::cos(a), 0);
        AddBeam(c.builder, {0, 0, 0.1f}, along * length + glm::vec3(0, 0, 0.1f), {0.16f, 0.12f}, wood);
        // The sail cloth on one side of the stock, with its lattice bars.
        glm::vec3 s0 = along * (length * 0.2f), s1 = along * length;
        glm::vec3 w = across * 0.75f;
        c.builder.Quad(s0 + glm::vec3(0, 0, 0.16f), s1 + glm::vec3(0, 0, 0.16f), s1 + w + glm::vec3(0, 0, 0.16f), s0 + w + glm::vec3(0, 0, 0.16f), cloth);
        c.builder.Quad(s0 + glm::vec3(0, 0, 0.14f), s0 + w + glm::vec3(0, 0, 0.14f), s1 + w + glm::vec3(0, 0, 0.14f), s1 + glm::vec3(0, 0, 0.14f), Shade(cloth, 0.8f));
        for (int k = 0; k <= 5; ++k) {
            glm::vec3 p = glm::mix(s0, s1, float(k) / 5.0f) + glm::vec3(0, 0, 0.19f);
            AddBeam(c.builder, p, p + w, {0.05f, 0.05f}, wood);
        }
        AddBeam(c.builder, s0 + w + glm::vec3(0, 0, 0.19f), s1 + w + glm::vec3(0, 0, 0.19f), {0.06f, 0.06f}, wood);
    }
}

// A dry-stone wall along z, `length` long: courses of blocks, broken down in places.
void BuildWall(SceneryContext& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "length", "height", "thickness", "breakage"});
    float length = c.Number("length", 8), h = c.Number("height", 1.6), t = c.Number("thickness", 0.6);
    float breakage = c.Number("breakage", 0.3);
    glm::vec4 stone = c.Color("stone", "#7f7a70"), moss = c.Color("moss", "#5a6a44");
    const float course = 0.32f;
    int courses = std::max(1, int(h / course));
    float z = -length * 0.5f;
    while (z < length * 0.5f - 0.05f) {
        float block = std::min(0.5f + 0.6f * float(c.rng.Uniform()), length * 0.5f - z);
        float f = 0.5f + 0.5f * std::sin((z + c.Jitter(0.5f)) * 1.3f);
        int stack = courses - int(std::round(float(courses) * breakage * f * float(c.rng.Uniform() * 1.6)));
        stack = std::max(stack, 1);
        for (int k = 0; k < stack; ++k) {
            float y0 = -0.05f + course * float(k);
            float inset = 0.03f * float(k);
            float zz = z + ((k % 2) ? 0.12f : 0.0f);
            float z1 = std::min(zz + block, length * 0.5f);
            if (z1 - zz < 0.1f) continue;
            glm::vec4 face = c.rng.Uniform() < 0.2 ? moss : Shade(stone, 0.85f + 0.3f * float(c.rng.Uniform()));
            AddBox(c.builder, {-t * 0.5f + inset + c.Jitter(0.03f), y0, zz + 0.02f}, {t * 0.5f - inset + c.Jitter(0.03f), y0 + course - 0.02f, z1 - 0.02f}, face);
        }
        z += block;
    }
    // Fallen stones in front of the gaps.
    for (int i = 0; i < int(length * breakage); ++i) {
        glm::vec3 at(t + 0.3f + c.Jitter(0.3f), 0, c.Jitter(length * 0.45f));
        float s = 0.18f + 0.12f * float(c.rng.Uniform());
        AddBox(c.builder, at - glm::vec3(s, 0.05f, s * 1.3f), at + glm::vec3(s, s, s * 1.3f), Shade(stone, 0.8f));
    }
}

}  // namespace

bool BuildBuilding(const std::string& type, SceneryContext& c) {
    if (type == "barn") BuildBarn(c);
    else if (type == "house") BuildHouse(c);
    else if (type == "tower") BuildTower(c);
    else if (type == "windmill") BuildWindmill(c);
    else if (type == "sails") BuildSails(c);
    else if (type == "wall") BuildWall(c);
    else return false;
    return true;
}

}  // namespace bf::assetgen
