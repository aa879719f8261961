#pragma once
// Flat-shaded, vertex-coloured triangle meshes built from a few solid shapes. Triangles are
// wound so that cross(b - a, c - a) points out of the surface.
#include "common/Random.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace bf::assetgen {

struct SkinWeights {
    std::array<uint16_t, 4> joints{};
    std::array<float, 4> weights{1, 0, 0, 0};
};

struct Vertex {
    glm::vec3 position{};
    glm::vec3 normal{};
    glm::vec4 color{1};
    SkinWeights skin;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

// A ring of points around an axis; rings follow each other along the axis.
using Ring = std::vector<glm::vec3>;

class MeshBuilder {
public:
    using SkinFunction = std::function<SkinWeights(const glm::vec3&)>;

    explicit MeshBuilder(MeshData& out) : out(out) {}

    void SetSkin(SkinFunction function) { skin = std::move(function); }
    // Each face's colour is scaled by a random factor in [1 - amount, 1 + amount].
    void SetColorJitter(Rng* rng, float amount) {
        jitterRng = rng;
        jitter = amount;
    }

    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color);
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 color);

    // Side walls between consecutive rings, and optional flat caps. Every ring has the same
    // count of points, counter-clockwise about the axis from the first ring to the last.
    void Loft(const std::vector<Ring>& rings, glm::vec4 color, bool capStart, bool capEnd);

private:
    glm::vec4 FaceColor(glm::vec4 color);

    MeshData& out;
    SkinFunction skin;
    Rng* jitterRng = nullptr;
    float jitter = 0;
};

// Two unit vectors u, v across the axis with cross(u, v) == axis. u follows the model's x axis
// unless the axis itself runs along x, then the y axis.
void AxisFrame(glm::vec3 axis, glm::vec3& u, glm::vec3& v);

// A ring of `sides` points around `center`, an ellipse with half-extents (ru, rv) along u, v.
// Four sides with `boxCorners` give a rectangle of those half-extents.
Ring MakeRing(glm::vec3 center, glm::vec3 u, glm::vec3 v, float ru, float rv, int sides, bool boxCorners);

// An ellipsoid with the given radii along x, y and z.
void AddEllipsoid(MeshBuilder& builder, glm::vec3 center, glm::vec3 radii, int segments, int rings,
                  glm::vec4 color);

}  // namespace bf::assetgen
