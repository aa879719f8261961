/*
 * Produces flat-shaded triangles for a few solid shapes. Everything ends in Triangle, which gives
 * each face three vertices of its own, so no normal or colour is shared between faces. Loft joins
 * rings made by MakeRing, and AddEllipsoid closes a loft with fans at the poles. The way round the
 * points is the rule that matters: it decides the normal, and so which side is outside.
 */
#include "models/MeshBuilder.h"

#include <cmath>
#include <numbers>

namespace bf::assetgen {

// Draws one random number per call, and none while jitter is off. With an amount of 0.1, a draw of
// -0.5 scales the colour by 0.95; alpha is left alone.
glm::vec4 MeshBuilder::FaceColor(glm::vec4 color) {
    if (!jitterRng || jitter <= 0) return color;
    float scale = 1.0f + jitter * float(jitterRng->Signed());
    return {glm::clamp(glm::vec3(color) * scale, 0.0f, 1.0f), color.a};
}

void MeshBuilder::Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color) {
    // The normal follows from the winding. A degenerate face returns before FaceColor and uses up
    // no random number.
    glm::vec3 n = glm::cross(b - a, c - a);
    float length = glm::length(n);
    if (length < 1e-10f) return;  // degenerate: a ring point on the axis, a zero-length part
    n /= length;
    glm::vec4 faceColor = FaceColor(color);
    for (glm::vec3 p : {a, b, c}) {
        Vertex v;
        v.position = p;
        v.normal = n;
        v.color = faceColor;
        // Called for each corner, so weights can vary within a face. Without a function the vertex
        // keeps full weight on joint 0.
        if (skin) v.skin = skin(p);
        out.indices.push_back(uint32_t(out.vertices.size()));
        out.vertices.push_back(v);
    }
}

void MeshBuilder::Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 color) {
    // Both halves share the face's colour so that a quad reads as one facet.
    Rng* savedRng = jitterRng;
    glm::vec4 faceColor = FaceColor(color);
    // With no generator, FaceColor returns the colour unchanged, so the two halves are not
    // jittered a second time.
    jitterRng = nullptr;
    Triangle(a, b, c, faceColor);
    Triangle(a, c, d, faceColor);
    jitterRng = savedRng;
}

void MeshBuilder::Loft(const std::vector<Ring>& rings, glm::vec4 color, bool capStart, bool capEnd) {
    if (rings.size() < 2) return;
    size_t n = rings.front().size();
    for (size_t k = 0; k + 1 < rings.size(); ++k) {
        for (size_t i = 0; i < n; ++i) {
            // Wraps round, so the last point joins the first.
            size_t j = (i + 1) % n;
            Quad(rings[k][i], rings[k][j], rings[k + 1][j], rings[k + 1][i], color);
        }
    }
    auto centroid = [](const Ring& ring) {
        glm::vec3 sum(0);
        for (glm::vec3 p : ring) sum += p;
        return sum / float(ring.size());
    };
    if (capStart) {
        const Ring& ring = rings.front();
        glm::vec3 c = centroid(ring);
        // Walks the ring backwards so that this cap faces away from the rest of the solid.
        for (size_t i = 0; i < n; ++i) Triangle(c, ring[(i + 1) % n], ring[i], color);
    }
    if (capEnd) {
        const Ring& ring = rings.back();
        glm::vec3 c = centroid(ring);
        for (size_t i = 0; i < n; ++i) Triangle(c, ring[i], ring[(i + 1) % n], color);
    }
}

void AxisFrame(glm::vec3 axis, glm::vec3& u, glm::vec3& v) {
    glm::vec3 a = glm::normalize(axis);
    // The reference must not be parallel to the axis, or the projection below would have no length
    // to normalise.
    glm::vec3 reference = std::abs(a.x) > std::abs(a.y) && std::abs(a.x) > std::abs(a.z) ? glm::vec3(0, 1, 0)
                                                                                         : glm::vec3(1, 0, 0);
    // Removes the part of the reference along the axis. For axis +y this gives u = +x and v = -z.
    u = glm::normalize(reference - a * glm::dot(reference, a));
    v = glm::cross(a, u);
}

Ring MakeRing(glm::vec3 center, glm::vec3 u, glm::vec3 v, float ru, float rv, int sides, bool boxCorners) {
    Ring ring;
    ring.reserve(size_t(sides));
    if (boxCorners && sides == 4) {
        const float signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
        for (const auto& s : signs) ring.push_back(center + u * (s[0] * ru) + v * (s[1] * rv));
        return ring;
    }
    for (int i = 0; i < sides; ++i) {
        float angle = 2.0f * std::numbers::pi_v<float> * float(i) / float(sides);
        ring.push_back(center + u * (ru * std::cos(angle)) + v * (rv * std::sin(angle)));
    }
    return ring;
}

void AddEllipsoid(MeshBuilder& builder, glm::vec3 center, glm::vec3 radii, int segments, int rings,
                  glm::vec4 color) {
    // Latitude rings from the bottom pole to the top one, about the y axis.
    glm::vec3 u(0, 0, 1), v(1, 0, 0);  // cross(u, v) == +y
    std::vector<Ring> lofted;
    // The poles are left out, as a ring there would have no size. Six rings give latitudes -60,
    // -30, 0, 30 and 60 degrees.
    for (int k = 1; k < rings; ++k) {
        float phi = std::numbers::pi_v<float> * (float(k) / float(rings) - 0.5f);
        float r = std::cos(phi);
        glm::vec3 c = center + glm::vec3(0, radii.y * std::sin(phi), 0);
        // u runs along z, so the z radius is passed first.
        lofted.push_back(MakeRing(c, u, v, r * radii.z, r * radii.x, segments, false));
    }
    builder.Loft(lofted, color, false, false);
    glm::vec3 bottom = center - glm::vec3(0, radii.y, 0), top = center + glm::vec3(0, radii.y, 0);
    size_t n = size_t(segments);
    for (size_t i = 0; i < n; ++i) {
        builder.Triangle(bottom, lofted.front()[(i + 1) % n], lofted.front()[i], color);
        builder.Triangle(top, lofted.back()[i], lofted.back()[(i + 1) % n], color);
    }
}

}  // namespace bf::assetgen
