#pragma once
// The solid pieces that scenery is built from (trunks, boxes, beams, lumps, roofs), and the
// context that every scenery builder reads its entry through.
#include "common/Json.h"
#include "common/Random.h"
#include "models/MeshBuilder.h"

#include <initializer_list>

namespace bf::assetgen {

struct SceneryContext {
    const JsonNode& source;
    Rng rng;
    MeshBuilder& builder;

    float Number(const char* key, double fallback) const { return float(source.Number(key, fallback)); }
    glm::vec4 Color(const char* key, const char* fallback) const;
    float Jitter(float amount) { return amount * float(rng.Signed()); }
    // An integer entry that must lie in [lo, hi].
    int Count(const char* key, int fallback, int lo, int hi) const;
    // A string entry that must be one of `choices`.
    std::string Choice(const char* key, const char* fallback, std::initializer_list<const char*> choices) const;
};

// The colour scaled by `shade` (alpha kept).
glm::vec4 Shade(glm::vec4 color, float shade);

// A round trunk through (height, radius) stations, sunk a little into the ground.
void AddTrunk(MeshBuilder& builder, std::initializer_list<glm::vec2> stations, int sides, glm::vec4 color);
// An axis-aligned box from `lo` to `hi`.
void AddBox(MeshBuilder& builder, glm::vec3 lo, glm::vec3 hi, glm::vec4 color);
// A box from `a` to `b` along its length, `size` across (width, depth).
void AddBeam(MeshBuilder& builder, glm::vec3 a, glm::vec3 b, glm::vec2 size, glm::vec4 color);
// A closed round rod from `a` to `b`.
void AddCylinder(MeshBuilder& builder, glm::vec3 a, glm::vec3 b, float radius, int sides, glm::vec4 color);
// A once-subdivided icosahedron with every corner pushed in or out at random, cut flat at floorY.
void AddLump(SceneryContext& c, glm::vec3 center, glm::vec3 radii, float roughness, float floorY, glm::vec4 color);
// A closed gable roof whose ridge runs along x from a0 to a1 at height `ridgeY`, its eaves at
// `eaveY` and z = ±halfSpan (the gables face -x and +x); along z instead with `alongZ`.
void AddGableRoof(MeshBuilder& builder, float a0, float a1, float eaveY, float ridgeY, float halfSpan, glm::vec4 color,
                  bool alongZ = false);
// A pyramid (or cone, with more sides) over a ring about the y axis at height y0, apex at y1.
void AddSpire(MeshBuilder& builder, glm::vec3 base, float radius, int sides, float apexY, glm::vec4 color);

}  // namespace bf::assetgen
