/*
 * Builds scenery props out of boxes, beams, cylinders, lumps and lofted rings, emitted into the
 * builder of the SceneryContext. BuildProp picks a function by type name; that function checks its
 * keys, reads its settings and colours, and then adds geometry around the local origin, with y up
 * and the ground near 0. Many pieces start slightly below 0 so that no gap shows on uneven ground.
 * Variation comes from one random sequence in the context, so adding, removing or reordering a
 * draw changes the ones after it.
 */
#include "models/Props.h"

#include "models/Sky.h"

#include <cmath>
#include <numbers>

namespace bf::assetgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A round bale lying along z, its ends rolled in darker rings.
void AddRoundBale(SceneryContext& c, glm::vec3 at, float r, float length, glm::vec4 hay) {
    // The axis is raised by the radius, so the bale rests on the height of `at`.
    glm::vec3 a = at + glm::vec3(0, r, -length * 0.5f), b = at + glm::vec3(0, r, length * 0.5f);
    AddCylinder(c.builder, a, b, r, 12, hay);
    for (float s : {-1.0f, 1.0f}) {
        glm::vec3 end = s < 0 ? a : b;
        for (int k = 1; k <= 2; ++k) {
            glm::vec3 u, v;
            // The frame is taken about the outward direction of this end, so the one cap drawn,
            // the last, faces outward at both ends.
            AxisFrame(glm::vec3(0, 0, s), u, v);
            // Radii of 70 and 40 percent: 0.49 and 0.28 on a bale of radius 0.7.
            float rr = r * (1.0f - 0.3f * float(k));
            // Each disc sits 0.01 further out than the one before, so the smaller one shows and no
            // two faces share a plane.
            glm::vec3 face = end + glm::vec3(0, 0, s * 0.01f * float(k));
            c.builder.Loft({MakeRing(face, u, v, rr, rr, 12, false), MakeRing(face + glm::vec3(0, 0, s * 0.005f), u, v, rr, rr, 12, false)},
                           Shade(hay, 0.8f - 0.1f * float(k)), false, true);
        }
    }
}

// Round bales side by side, or square bales stacked in a pyramid, with twine bands.
void BuildHay(SceneryContext& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "shape", "count"});
    std::string shape = c.Choice("shape", "round", {"round", "stack"});
    int count = c.Count("count", 1, 1, 6);
    glm::vec4 hay = c.Color("hay", "#d4b456"), twine = c.Color("twine", "#8a6a3a");
    if (shape == "round") {
        // Bales follow each other along z, 1.45 apart for a length of 1.2, which leaves a gap of
        // 0.25. Three of them sit at -1.44, 0.01 and 1.46.
        for (int i = 0; i < count; ++i)
            AddRoundBale(c, {c.Jitter(0.3f), -0.05f, float(i) * 1.45f - float(count - 1) * 0.72f}, 0.7f, 1.2f,
                         Shade(hay, 0.9f + 0.2f * float(c.rng.Uniform())));
        return;
    }
    const glm::vec3 bale(0.55f, 0.45f, 1.1f);
    // Each row has one bale fewer than the row below: a count of 3 gives 3 + 2 + 1 = 6 bales.
    for (int row = 0; row < count; ++row) {
        for (int i = 0; i < count - row; ++i) {
            // Centres the row on z = 0. Before jitter, three bales lie at -1.1, 0 and 1.1 and the
            // two above at -0.55 and 0.55, so each upper bale spans a joint.
            float z = (float(i) - float(count - row - 1) * 0.5f) * bale.z + c.Jitter(0.05f);
            glm::vec3 lo(-bale.x * 0.5f + c.Jitter(0.06f), bale.y * float(row) - 0.03f, z - bale.z * 0.48f);
            // Only 96 percent of the bale length is filled, which leaves a seam between
            // neighbours.
            glm::vec3 hi = lo + glm::vec3(bale.x, bale.y, bale.z * 0.96f);
            AddBox(c.builder, lo, hi, Shade(hay, 0.88f + 0.22f * float(c.rng.Uniform())));
            // The bands stand 0.01 proud of the sides and the top, otherwise they would vanish
            // into the hay.
            for (float f : {0.28f, 0.72f}) {
                float zz = glm::mix(lo.z, hi.z, f);
                AddBox(c.builder, {lo.x - 0.01f, lo.y + 0.01f, zz - 0.03f}, {hi.x + 0.01f, hi.y + 0.01f, zz + 0.03f}, twine);
            }
        }
    }
}

// A spoked wheel about `hub`, turning about z.
void AddWheel(MeshBuilder& b, glm::vec3 hub, float r, glm::vec4 wood, glm::vec4 iron) {
    // An even number, so the two rim shades alternate all the way round; every second corner
    // carries a spoke, seven in all.
    const int sides = 14;
    for (int i = 0; i < sides; ++i) {
        float a0 = 2 * kPi * float(i) / float(sides), a1 = 2 * kPi * float(i + 1) / float(sides);
        glm::vec3 p(std::cos(a0) * r, std::sin(a0) * r, 0), q(std::cos(a1) * r, std::sin(a1) * r, 0);
        AddBeam(b, hub + p, hub + q, {0.12f, 0.1f}, i % 2 ? iron : Shade(iron, 1.2f));
        // Spokes end at 95 percent of the radius, inside the thickness of the rim.
        if (i % 2 == 0) AddBeam(b, hub, hub + p * 0.95f, {0.05f, 0.05f}, wood);
    }
    AddCylinder(b, hub - glm::vec3(0, 0, 0.1f), hub + glm::vec3(0, 0, 0.1f), 0.1f, 8, iron);
}

// A two-wheeled farm cart with plank sides and shafts resting on the ground, loaded with hay,
// sacks or nothing; a wrecked one has lost a wheel and lies on its axle.
void BuildCart(SceneryContext& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "load", "wrecked"});
    std::string load = c.Choice("load", "hay", {"hay", "sacks", "none"});
    bool wrecked = c.source.Has("wrecked") && c.source["wrecked"].AsBool();
    glm::vec4 wood = c.Color("wood", "#7a5838"), iron = c.Color("iron", "#3a3634");
    // The bed is 2.4 long on x and 1.4 wide on z. The hub height below equals the wheel radius, so
    // the wheels touch the ground at 0.
    const float r = 0.55f, bedY = 0.75f, len = 2.4f, half = 0.7f;
    // The bed tilts forward onto its shafts; a wreck leans on its lost wheel's side.
    float tilt = wrecked ? 0.35f : 0.0f;
    auto lift = [&](glm::vec3 p) { return p - glm::vec3(0, tilt * (p.z + half) / (2 * half), 0); };
    // Eight planks, 0.3 apart and 0.28 wide, with gaps of 0.02. The 0.01 taken off the limit keeps
    // rounding in x from adding a ninth.
    for (float x = -len * 0.5f; x < len * 0.5f - 0.01f; x += 0.3f)
        AddBox(c.builder, lift({x, bedY, -half}), lift({x + 0.28f, bedY + 0.08f, half}), Shade(wood, 0.9f + 0.2f * float(c.rng.Uniform())));
    // Each side gets two rails, a post at both ends and a shaft. The far end of the shaft does not
    // go through lift, so it stays at 0.05 above the ground in a wreck as well.
    for (float s : {-1.0f, 1.0f}) {
        for (float y : {0.2f, 0.42f})
            AddBeam(c.builder, lift({-len * 0.5f, bedY + y, s * half}), lift({len * 0.5f, bedY + y, s * half}), {0.18f, 0.06f}, wood);
        AddBeam(c.builder, lift({-len * 0.5f, bedY, s * half}), lift({-len * 0.5f, bedY + 0.55f, s * half}), {0.08f, 0.08f}, wood);
        AddBeam(c.builder, lift({len * 0.5f, bedY, s * half}), lift({len * 0.5f, bedY + 0.55f, s * half}), {0.08f, 0.08f}, wood);
        // Shafts from the bed down to the ground in front.
        AddBeam(c.builder, lift({len * 0.4f, bedY - 0.05f, s * 0.35f}), {len * 0.5f + 1.6f, 0.05f, s * 0.3f}, {0.08f, 0.08f}, wood);
    }
    AddWheel(c.builder, {0, r, half + 0.12f}, r, wood, iron);
    if (wrecked) {
        // The lost wheel lies flat beside the cart.
        MeshData flat;
        // The wheel is built upright in a mesh of its own, with no jitter set, and then emitted
        // again triangle by triangle through the cart's builder.
        MeshBuilder fb(flat);
        AddWheel(fb, {0, 0, 0}, r, wood, iron);
        for (size_t i = 0; i + 2 < flat.indices.size(); i += 3) {
            // Maps (x, y, z) to (x, z, -y) and shifts the result. This is a true rotation and not
            // a reflection, so the corners can keep their order and the faces still point outward.
            auto rot = [&](glm::vec3 p) { return glm::vec3(p.x + 0.9f, p.z + 0.07f, -half - 1.1f - p.y); };
            c.builder.Triangle(rot(flat.vertices[flat.indices[i]].position), rot(flat.vertices[flat.indices[i + 1]].position),
                               rot(flat.vertices[flat.indices[i + 2]].position), flat.vertices[flat.indices[i]].color);
        }
    } else {
        AddWheel(c.builder, {0, r, -half - 0.12f}, r, wood, iron);
    }
    if (load == "hay") {
        AddLump(c, lift({0, bedY + 0.45f, 0}), {len * 0.45f, 0.5f, half * 0.95f}, 0.12f, bedY + 0.05f, c.Color("hay", "#d4b456"));
    } else if (load == "sacks") {
        // Sacks run from x = -0.84 to 0.792 in steps of 0.408, within the bed's 1.2 either way.
        // With "none" neither branch runs.
        for (int i = 0; i < 5; ++i) {
            glm::vec3 at = lift({-len * 0.35f + float(i) * len * 0.17f, bedY + 0.3f, c.Jitter(half * 0.5f)});
            AddLump(c, at, {0.3f, 0.24f, 0.26f}, 0.1f, bedY + 0.05f, Shade(c.Color("sack", "#b09a74"), 0.85f + 0.3f * float(c.rng.Uniform())));
        }
    }
}

// A wooden lamp post with an iron arm and a lit lantern hanging towards the road (+x).
void BuildLamp(SceneryContext& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "height"});
    float h = c.Number("height", 3.4);
    glm::vec4 wood = c.Color("wood", "#3e2e22"), iron = c.Color("iron", "#24211f"), glow = c.Color("glow", "#ffd27a");
    AddBox(c.builder, {-0.25f, -0.05f, -0.25f}, {0.25f, 0.3f, 0.25f}, c.Color("stone", "#6c675f"));
    AddBeam(c.builder, {0, 0, 0}, {0, h, 0}, {0.16f, 0.16f}, wood);
    // The arm, brace and lantern are placed down from the top, so they move together when the
    // height changes.
    AddBeam(c.builder, {0, h - 0.15f, 0}, {0.75f, h - 0.15f, 0}, {0.07f, 0.07f}, iron);
    AddBeam(c.builder, {0, h - 0.6f, 0}, {0.5f, h - 0.17f, 0}, {0.05f, 0.05f}, iron);
    // The lantern's centre. For a height of 3.4 the arm is at 3.25, the centre at 2.85 and the
    // glowing box reaches from 2.65 to 3.03.
    glm::vec3 lantern(0.7f, h - 0.55f, 0);
    AddBeam(c.builder, lantern + glm::vec3(0, 0.25f, 0), {0.7f, h - 0.15f, 0}, {0.03f, 0.03f}, iron);
    AddBox(c.builder, lantern - glm::vec3(0.14f, 0.2f, 0.14f), lantern + glm::vec3(0.14f, 0.18f, 0.14f), glow);
    AddSpire(c.builder, lantern + glm::vec3(0, 0.18f, 0), 0.2f, 4, lantern.y + 0.36f, iron);
    // The base plate overlaps the glowing box by 0.01, so no gap opens between them.
    AddBox(c.builder, lantern - glm::vec3(0.17f, 0.24f, 0.17f), lantern + glm::vec3(0.17f, -0.19f, 0.17f), iron);
    // Corner bars at 0.15 from the centre, just outside the box's 0.14, form the cage.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            AddBeam(c.builder, lantern + glm::vec3(sx * 0.15f, -0.2f, sz * 0.15f), lantern + glm::vec3(sx * 0.15f, 0.19f, sz * 0.15f),
                    {0.035f, 0.035f}, iron);
}

// A plot of graves in rows: headstones, crosses and slabs over low mounds, some leaning.
void BuildGraves(SceneryContext& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "rows", "columns", "spacing"});
    int rows = c.Count("rows", 2, 1, 6), columns = c.Count("columns", 4, 1, 10);
    float spacing = c.Number("spacing", 1.8);
    glm::vec4 stone = c.Color("stone", "#8c8a86"), dark = c.Color("darkStone", "#5c5a58"), earth = c.Color("earth", "#4a3c2e");
    glm::vec4 wood = c.Color("wood", "#4e3a2a");
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            // Rows go back along -x and columns are centred on z. With a spacing of 1.8, rows are
            // 2.34 apart and four columns lie at -2.7, -0.9, 0.9 and 2.7, before jitter.
            glm::vec3 at(-float(row) * spacing * 1.3f + c.Jitter(0.15f), 0, (float(col) - float(columns - 1) * 0.5f) * spacing + c.Jitter(0.2f));
            // The lean is drawn only for the graves that pass the test, so the count of random
            // numbers differs from grave to grave.
            float lean = c.rng.Uniform() < 0.35 ? c.Jitter(0.3f) : 0.0f;
            glm::vec4 face = Shade(c.rng.Uniform() < 0.5 ? stone : dark, 0.85f + 0.3f * float(c.rng.Uniform()));
            // The mound in front of the stone.
            AddLump(c, at + glm::vec3(0.8f, 0, 0), {0.85f, 0.22f, 0.42f}, 0.12f, -0.05f, Shade(earth, 0.8f + 0.4f * float(c.rng.Uniform())));
            // One draw picks the kind: below 0.5 a headstone, below 0.8 a cross, otherwise a slab.
            float kind = float(c.rng.Uniform());
            // Unit length, so h is measured along the leaning stone and not straight up.
            glm::vec3 up = glm::normalize(glm::vec3(lean, 1, lean * 0.3f));
            if (kind < 0.5f) {
                float h = 0.8f + 0.4f * float(c.rng.Uniform());
                // Starts 0.1 below the ground so that the foot stays buried when the stone leans.
                // The rod that follows has radius 0.3, half the stone's 0.6 width, and so rounds
                // off its top.
                AddBeam(c.builder, at - glm::vec3(0, 0.1f, 0), at + up * h, {0.16f, 0.6f}, face);
                // A rounded top: a short rod across.
                AddCylinder(c.builder, at + up * h - glm::vec3(0.08f, 0, 0), at + up * h + glm::vec3(0.08f, 0, 0), 0.3f, 10, face);
            } else if (kind < 0.8f) {
                float h = 1.1f + 0.3f * float(c.rng.Uniform());
                glm::vec4 cross = c.rng.Uniform() < 0.5 ? Shade(wood, 0.9f) : face;
                AddBeam(c.builder, at - glm::vec3(0, 0.1f, 0), at + up * h, {0.13f, 0.13f}, cross);
                // The crossbar sits at 72 percent of the height, measured along the lean, and is
                // 0.76 wide along z.
                AddBeam(c.builder, at + up * (h * 0.72f) - glm::vec3(0, 0, 0.38f), at + up * (h * 0.72f) + glm::vec3(0, 0, 0.38f), {0.12f, 0.12f}, cross);
            } else {
                // Laid over the place of the mound and kept level: `up` is not used for this kind.
                AddBox(c.builder, at + glm::vec3(0.1f, -0.05f, -0.45f), at + glm::vec3(1.7f, 0.28f, 0.45f), face);
                AddBox(c.builder, at + glm::vec3(-0.05f, -0.05f, -0.5f), at + glm::vec3(0.2f, 0.6f, 0.5f), Shade(face, 0.9f));
            }
        }
    }
}

// A barrel with a bulging middle and dark hoops, standing or on its side.
void BuildBarrel(SceneryContext& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "count"});
    int count = c.Count("count", 1, 1, 6);
    glm::vec4 wood = c.Color("wood", "#7c5634"), hoop = c.Color("hoop", "#2e2a28");
    for (int i = 0; i < count; ++i) {
        // Barrels stand in a row along z, 0.75 apart. The widest part is 0.7 across, so neighbours
        // do not touch.
        glm::vec3 base(c.Jitter(0.3f), -0.02f, (float(i) - float(count - 1) * 0.5f) * 0.75f);
        std::vector<Ring> rings;
        for (int k = 0; k <= 6; ++k) {
            float f = float(k) / 6.0f;
            // The radius is 0.3 at both ends and 0.35 halfway up.
            float r = 0.3f + 0.05f * std::sin(f * kPi);
            // cross(+x, -z) is +y, so the rings run the right way for a loft going upward.
            rings.push_back(MakeRing(base + glm::vec3(0, f * 0.95f, 0), {1, 0, 0}, {0, 0, -1}, r, r, 12, false));
        }
        c.builder.Loft(rings, Shade(wood, 0.85f + 0.3f * float(c.rng.Uniform())), true, true);
        for (float f : {0.12f, 0.88f}) {
            // The same curve as the staves plus 0.012, so the hoops stay outside the wood wherever
            // they sit.
            float r = 0.3f + 0.05f * std::sin(f * kPi) + 0.012f;
            c.builder.Loft({MakeRing(base + glm::vec3(0, f * 0.95f - 0.03f, 0), {1, 0, 0}, {0, 0, -1}, r, r, 12, false),
                            MakeRing(base + glm::vec3(0, f * 0.95f + 0.03f, 0), {1, 0, 0}, {0, 0, -1}, r, r, 12, false)},
                           hoop, false, false);
        }
    }
}

// A post at a crossroads with pointing boards, one each way along the road.
void BuildSignpost(SceneryContext& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "height"});
    float h = c.Number("height", 2.6);
    glm::vec4 wood = c.Color("wood", "#6e5034"), board = c.Color("board", "#a48458");
    AddBeam(c.builder, {0, -0.1f, 0}, {0, h, 0}, {0.14f, 0.14f}, wood);
    // Measured down from the top of the post. The directions below send the boards to +z, -z and
    // +z in turn.
    float ys[] = {h - 0.35f, h - 0.8f, h - 1.2f};
    float dirs[] = {1, -1, 1};
    for (int i = 0; i < 3; ++i) {
        float s = dirs[i], y = ys[i];
        // Moves only the far end, so the board slopes from the post while its point continues
        // level.
        float tilt = c.Jitter(0.06f);
        glm::vec3 a(0.1f, y, 0), b(0.1f, y + tilt, s * 1.1f);
        AddBeam(c.builder, a, b, {0.05f, 0.26f}, Shade(board, 0.9f + 0.2f * float(c.rng.Uniform())));
        // The arrow's point: a narrower end on the board.
        AddBeam(c.builder, b, glm::vec3(0.1f, y + tilt, s * 1.3f), {0.05f, 0.14f}, board);
    }
    AddSpire(c.builder, {0, h, 0}, 0.12f, 4, h + 0.15f, wood);
}

// A clump of reeds: thin blades, both faces drawn, with a few brown seed heads.
void BuildReeds(SceneryContext& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "radius", "height", "blades"});
    float radius = c.Number("radius", 1.2), h = c.Number("height", 1.6);
    int blades = c.Count("blades", 40, 4, 200);
    glm::vec4 green = c.Color("blade", "#6a7a3e"), head = c.Color("head", "#5a3e26");
    for (int i = 0; i < blades; ++i) {
        // The square root spreads the blades evenly over the area; without it they would crowd at
        // the centre. A draw of 0.25 gives half the radius, and that inner disc is a quarter of
        // the area.
        float a = float(c.rng.Uniform()) * 2 * kPi, d = radius * std::sqrt(float(c.rng.Uniform()));
        glm::vec3 base(std::cos(a) * d, -0.05f, std::sin(a) * d);
        float bh = h * (0.6f + 0.5f * float(c.rng.Uniform()));
        glm::vec3 top = base + glm::vec3(c.Jitter(0.35f), bh, c.Jitter(0.35f));
        // Half a turn covers all directions, since a blade looks the same after turning by pi.
        float turn = float(c.rng.Uniform()) * kPi;
        glm::vec3 w(std::cos(turn) * 0.04f, 0, std::sin(turn) * 0.04f);
        glm::vec4 shade = Shade(green, 0.75f + 0.5f * float(c.rng.Uniform()));
        c.builder.Triangle(base - w, base + w, top, shade);
        // The same triangle with its base swapped, for the view from behind.
        c.builder.Triangle(base + w, base - w, top, shade);
        // Every fifth blade carries a head, from 80 to 95 percent of its length: 40 blades give 8.
        if (i % 5 == 0) AddCylinder(c.builder, glm::mix(base, top, 0.8f), glm::mix(base, top, 0.95f), 0.035f, 5, head);
    }
}

// Rows of crops along z: wheat sheaves or cabbages, the rows `spacing` apart along x.
void BuildCrops(SceneryContext& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "kind", "rows", "length", "spacing"});
    std::string kind = c.Choice("kind", "wheat", {"wheat", "cabbage"});
    int rows = c.Count("rows", 5, 1, 20);
    float length = c.Number("length", 14), spacing = c.Number("spacing", 1.1);
    // The default plant colour depends on the kind, which therefore has to be read first.
    glm::vec4 plant = c.Color("plant", kind == "wheat" ? "#d6b24a" : "#6f9a48"), soil = c.Color("soil", "#5e4a34");
    for (int row = 0; row < rows; ++row) {
        // Rows step away along -x, with the first at x = 0.
        float x = -float(row) * spacing;
        AddBox(c.builder, {x - 0.3f, -0.05f, -length * 0.5f}, {x + 0.3f, 0.08f, length * 0.5f}, soil);
        // Plants keep a margin to both ends of the soil. A row of length 14 holds 23 cabbages,
        // starting at -6.7 and ending at 6.5 before jitter.
        for (float z = -length * 0.5f + 0.3f; z < length * 0.5f - 0.2f; z += kind == "wheat" ? 0.32f : 0.6f) {
            glm::vec3 at(x + c.Jitter(0.08f), 0.05f, z + c.Jitter(0.08f));
            glm::vec4 shade = Shade(plant, 0.85f + 0.3f * float(c.rng.Uniform()));
            if (kind == "cabbage") {
                AddLump(c, at + glm::vec3(0, 0.15f, 0), {0.24f, 0.18f, 0.24f}, 0.2f, 0.05f, shade);
            } else {
                float h = 0.8f + 0.3f * float(c.rng.Uniform());
                AddSpire(c.builder, at, 0.14f, 5, at.y + h, Shade(shade, 0.85f));
                // The ear sits at 80 percent of the height, over the spire that forms the stalks.
                AddEllipsoid(c.builder, at + glm::vec3(0, h * 0.8f, 0), {0.1f, 0.18f, 0.1f}, 5, 3, shade);
            }
        }
    }
}

}  // namespace

// Returns false for an unknown type and adds nothing, which leaves it to the caller to try
// elsewhere or report it.
bool BuildProp(const std::string& type, SceneryContext& c) {
    if (type == "hay") BuildHay(c);
    else if (type == "cart") BuildCart(c);
    else if (type == "lamp") BuildLamp(c);
    else if (type == "graves") BuildGraves(c);
    else if (type == "barrel") BuildBarrel(c);
    else if (type == "signpost") BuildSignpost(c);
    else if (type == "reeds") BuildReeds(c);
    else if (type == "crops") BuildCrops(c);
    else if (type == "sky") BuildSky(c);
    else return false;
    return true;
}

}  // namespace bf::assetgen
