/*
 * Builds the backdrop as flat, vertical layers that all face +x, each a little nearer the camera
 * than the one before: graded bands, stars, halo, disc, then two ranges of hills. BuildSky reads
 * the entry, works out colours and corners, and hands them to small helpers that add triangles
 * through the context's builder. Stars and hills draw from the same random sequence, so a changed
 * star count also changes the hills of the same seed.
 */
#include "models/Sky.h"

#include "models/Skeleton.h"

#include <cmath>
#include <numbers>

namespace bf::assetgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Points given in (z, y) on the plane x = `x`, wound to face +x (the camera).
void FrontTriangle(MeshBuilder& b, float x, glm::vec2 p, glm::vec2 q, glm::vec2 r, glm::vec4 color) {
    // The 2D points hold z first and y second, hence the crossed-over components.
    glm::vec3 a(x, p.y, p.x), m(x, q.y, q.x), n(x, r.y, r.x);
    // A normal pointing to -x means the wrong winding; swapping two corners turns the face, so
    // callers may list corners in either direction.
    if (glm::cross(m - a, n - a).x < 0) std::swap(m, n);
    b.Triangle(a, m, n, color);
}

// Splits along the diagonal from p to r, so the corners must go round the outline in order and
// form a convex shape.
void FrontQuad(MeshBuilder& b, float x, glm::vec2 p, glm::vec2 q, glm::vec2 r, glm::vec2 s, glm::vec4 color) {
    FrontTriangle(b, x, p, q, r, color);
    FrontTriangle(b, x, p, r, s, color);
}

// A range of hills: a ridge line of smoothed random heights from z0 to z1.
void AddHills(SceneryContext& c, float x, float width, float base, float height, float roughness, glm::vec4 color) {
    const int points = 48;
    // One more height than there are strips, since neighbouring strips share a ridge point.
    std::vector<float> ridge(points + 1);
    float phase = float(c.rng.Uniform()) * 6.28f, phase2 = float(c.rng.Uniform()) * 6.28f;
    for (int i = 0; i <= points; ++i) {
        float f = float(i) / float(points);
        // The two waves keep this between 0.1 and 1.0 before jitter; the clamp below then holds
        // the ridge at 0.05 to 1.2 times the height above the base.
        float wave = 0.55f + 0.3f * std::sin(f * 7.0f + phase) + 0.15f * std::sin(f * 19.0f + phase2);
        ridge[size_t(i)] = base + height * glm::clamp(wave + c.Jitter(roughness), 0.05f, 1.2f);
    }
    for (int i = 0; i < points; ++i) {
        float z0 = -width * 0.5f + width * float(i) / float(points), z1 = -width * 0.5f + width * float(i + 1) / float(points);
        // The foot reaches 20 below the base, so the lower edge stays well under the ridge.
        FrontQuad(c.builder, x, {z0, base - 20}, {z1, base - 20}, {z1, ridge[size_t(i + 1)]}, {z0, ridge[size_t(i)]}, color);
    }
}

}  // namespace

void BuildSky(SceneryContext& c) {
    c.source.CheckKeys({"node", "type", "seed", "colors", "distance", "width", "height", "bands", "sun", "stars", "hills"});
    float distance = c.Number("distance", 90), width = c.Number("width", 300), height = c.Number("height", 80);
    int bands = c.Count("bands", 28, 2, 64), stars = c.Count("stars", 0, 0, 400);
    glm::vec4 horizon = c.Color("horizon", "#c8d4dc"), zenith = c.Color("zenith", "#5a86b8");
    glm::vec4 glowColor = c.Color("glow", "#e8e0c8"), sunColor = c.Color("sun", "#fff4d0");
    glm::vec4 hillsFar = c.Color("hillsFar", "#8a9aa0"), hillsNear = c.Color("hillsNear", "#6a7a70");
    // Held as a vec3 but not a position: sun.x is z, sun.y the height and sun.z the radius.
    glm::vec3 sun = c.source.Has("sun") ? ReadVec3(c.source["sun"]) : glm::vec3(30, 25, 6);  // z, height, radius
    float hills = c.Number("hills", 1);
    const float x = -distance;
    // Faces of one band keep one colour: a jittered sky looks patched.
    c.builder.SetColorJitter(nullptr, 0);
    // Bands from below the horizon to the zenith; the glow round the sun warms the lower ones.
    for (int i = 0; i < bands; ++i) {
        float f0 = float(i) / float(bands), f1 = float(i + 1) / float(bands);
        // Squaring makes the bands thin near the horizon and thick above. With height 80 and 28
        // bands, the lowest is about 0.11 tall and the top one about 6.3.
        float y0 = -10 + (height + 10) * f0 * f0, y1 = -10 + (height + 10) * f1 * f1;
        // The square root makes the colour change fastest low down; with the factor 1.15 the full
        // zenith colour is reached about three quarters of the way through the bands.
        float t = std::sqrt((f0 + f1) * 0.5f);
        glm::vec4 color = glm::mix(horizon, zenith, glm::clamp(t * 1.15f, 0.0f, 1.0f));
        // The glow fades by a factor of e for every 0.3 of the height away from the sun, which is
        // 24 units at height 80.
        float near = std::exp(-std::abs((y0 + y1) * 0.5f - sun.y) / (height * 0.3f));
        // Columns so that the glow can fall off sideways from the sun.
        const int columns = 12;
        for (int k = 0; k < columns; ++k) {
            float z0 = -width * 0.5f + width * float(k) / float(columns), z1 = -width * 0.5f + width * float(k + 1) / float(columns);
            float side = std::exp(-std::abs((z0 + z1) * 0.5f - sun.x) / (width * 0.2f));
            FrontQuad(c.builder, x, {z0, y0}, {z1, y0}, {z1, y1}, {z0, y1}, glm::mix(color, glowColor, 0.6f * near * side));
        }
    }
    for (int i = 0; i < stars; ++i) {
        float z = c.Jitter(width * 0.5f), y = height * (0.25f + 0.75f * float(c.rng.Uniform()));
        float s = 0.15f + 0.25f * float(c.rng.Uniform());
        glm::vec4 twinkle = Shade(glm::vec4(1, 1, 0.95f, 1), 0.6f + 0.4f * float(c.rng.Uniform()));
        // A diamond one unit in front of the bands, so that the two do not share a plane.
        FrontQuad(c.builder, x + 1, {z - s, y}, {z, y - s}, {z + s, y}, {z, y + s}, twinkle);
    }
    // A radius of zero drops the disc and halo, yet the bands above are still tinted around the
    // sun's position.
    if (sun.z > 0) {
        // The disc, with a softer halo behind it.
        const int sides = 24;
        for (int ring = 0; ring < 2; ++ring) {
            float r = sun.z * (ring == 0 ? 1.7f : 1.0f);
            glm::vec4 color = ring == 0 ? glm::mix(glowColor, sunColor, 0.5f) : sunColor;
            for (int k = 0; k < sides; ++k) {
                float a0 = 2 * kPi * float(k) / float(sides), a1 = 2 * kPi * float(k + 1) / float(sides);
                FrontTriangle(c.builder, x + 2 + float(ring), {sun.x, sun.y}, {sun.x + std::cos(a0) * r, sun.y + std::sin(a0) * r},
                              {sun.x + std::cos(a1) * r, sun.y + std::sin(a1) * r}, color);
            }
        }
    }
    if (hills > 0) {
        // The far range is taller, so it shows above the near one: at scale 1 its ridge can reach
        // 14.8, the near ridge only 7.8.
        AddHills(c, x + 20, width, -2, 14 * hills, 0.05f, hillsFar);
        AddHills(c, x + 35, width, -3, 9 * hills, 0.08f, hillsNear);
    }
}

}  // namespace bf::assetgen
