/*
 * Builds the primitive meshes from vertex grids and quads. Box, sphere, capsule and cylinder end
 * in Finish, which corrects the winding before bounds are taken, so their index order need not be
 * right beforehand. Plane and quad are wound correctly as they are built and only refresh their
 * bounds and version. SharedPrimitive keeps one default-sized mesh of each type for all callers.
 */
#include "engine/render/MeshPrimitives.h"

#include <array>

namespace bf {

namespace {

// Convex solids around the origin: a triangle faces out when its normal points away from it.
void OrientOutward(Mesh& m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        const Vector3 n = glm::cross(b - a, c - a);
        Vector3 reference = (a + b + c) / 3.0f;
        // Vertex normals, when present, replace the centroid as the outward direction. They must
        // then exist for every vertex, since they are looked up by the same indices.
        if (!m.normals.empty()) reference = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
        // Swapping two corners reverses the cross product. A triangle with a zero dot product
        // keeps its order.
        if (glm::dot(n, reference) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

void Finish(Mesh& m) {
    OrientOutward(m);
    m.RecalculateBounds();
    m.MarkChanged();
}

// u and v are half-edges, so the face measures 2u by 2v. Both triangles face along cross(u, v); a
// caller that skips Finish must pass them in the order that makes this agree with normal. The four
// vertices are not shared with other faces, which keeps edges hard.
void AddQuad(Mesh& m, Vector3 center, Vector3 u, Vector3 v, Vector3 normal) {
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    const Vector3 corners[4] = {center - u - v, center + u - v, center + u + v, center - u + v};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(corners[i]);
        m.normals.push_back(normal);
        m.uvs.push_back(uv[i]);
    }
    for (uint32_t i : {0u, 1u, 3u, 1u, 2u, 3u}) m.indices.push_back(base + i);
}

// A sphere cut at its equator, the halves `stretch` apart along y (a capsule when stretch > 0).
std::shared_ptr<Mesh> RoundSolid(const char* name, float radius, float stretch, int segments, int rings) {
    auto m = std::make_shared<Mesh>(name);
    segments = std::max(segments, 3);
    // Odd counts round down and the minimum is 2: 5 becomes 4, 1 becomes 2.
    rings = std::max(rings / 2 * 2, 2);  // even: one ring sits on the equator
    const int half = rings / 2;
    // Ring rows from the top pole down; the equator row appears twice when stretched.
    std::vector<std::pair<float, float>> rows;  // (polar angle, y offset)
    // With 16 rings, half is 8 and this makes 18 rows, the equator at 8 and 9. Without stretch
    // those two coincide, and row 9 is erased below to leave 17.
    for (int r = 0; r <= rings; ++r) {
        const float theta = Pi * static_cast<float>(r) / static_cast<float>(rings);
        if (r <= half) rows.emplace_back(theta, stretch * 0.5f);
        if (r >= half) rows.emplace_back(theta, -stretch * 0.5f);
    }
    if (stretch <= 0) {
        rows.erase(rows.begin() + half + 1);  // the equator once
    }
    const float totalHeight = 2 * radius + stretch;
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto [theta, offset] = rows[r];
        // The last column repeats the first one's place with u = 1 instead of 0, so the texture
        // does not run backwards across the closing strip.
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            const Vector3 p = n * radius + Vector3(0, offset, 0);
            m->positions.push_back(p);
            m->normals.push_back(n);
            // v runs from 0 at the lowest point to 1 at the highest, stretch included.
            m->uvs.push_back({static_cast<float>(s) / static_cast<float>(segments), (p.y + totalHeight * 0.5f) / totalHeight});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < rows.size(); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // a and b are neighbours on one row, c and d lie below them. With 24 segments the
            // stride is 25, so r = 1, s = 0 gives 25, 26, 50 and 51.
            const uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            for (uint32_t i : {a, c, b, b, c, d}) m->indices.push_back(i);
        }
    }
    // Drop the triangles that collapse at the poles.
    std::vector<uint32_t> kept;
    // A pole row is a single point, so one triangle of each quad touching it has no area. The
    // default sphere goes from 768 triangles to 720. The test uses a tolerance because the sine of
    // a rounded pi is not exactly zero.
    kept.reserve(m->indices.size());
    for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
        const Vector3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]], c = m->positions[m->indices[t + 2]];
        if (SqrMagnitude(glm::cross(b - a, c - a)) < 1e-12f) continue;
        kept.insert(kept.end(), m->indices.begin() + static_cast<long>(t), m->indices.begin() + static_cast<long>(t) + 3);
    }
    m->indices = std::move(kept);
    Finish(*m);
    return m;
}

}  // namespace

std::shared_ptr<Mesh> CreateBox(Vector3 size) {
    auto m = std::make_shared<Mesh>("Box");
    const Vector3 h = size * 0.5f;
    const Vector3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    // Normal, then two half-edges along the face.
    const std::array<std::array<Vector3, 3>, 6> faces = {{
        {X, Y * h.y, Z * h.z}, {-X, Z * h.z, Y * h.y}, {Y, Z * h.z, X * h.x},
        {-Y, X * h.x, Z * h.z}, {Z, X * h.x, Y * h.y}, {-Z, Y * h.y, X * h.x},
    }};
    // f[0] * h works per component and gives the face centre: for size (2, 1, 1) the +x face sits
    // at (1, 0, 0).
    for (const auto& f : faces) AddQuad(*m, f[0] * h, f[1], f[2], f[0]);
    Finish(*m);
    return m;
}

std::shared_ptr<Mesh> CreateSphere(float radius, int segments, int rings) { return RoundSolid("Sphere", radius, 0, segments, rings); }

std::shared_ptr<Mesh> CreateCapsule(float radius, float height, int segments, int rings) {
    // The straight part is what the two caps leave over: height 2 with radius 0.5 gives 1. A
    // height of no more than the diameter gives a plain sphere.
    return RoundSolid("Capsule", radius, std::max(0.0f, height - 2 * radius), segments, rings);
}

std::shared_ptr<Mesh> CreateCylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>("Cylinder");
    segments = std::max(segments, 3);
    const float hy = height * 0.5f;
    for (int s = 0; s <= segments; ++s) {
        const float phi = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 n{std::cos(phi), 0, std::sin(phi)};
        // Top before bottom at each step, so even indices are top and odd ones bottom; the side
        // triangles below rely on this.
        for (float y : {hy, -hy}) {
            m->positions.push_back(n * radius + Vector3(0, y, 0));
            m->normals.push_back(n);
            m->uvs.push_back({static_cast<float>(s) / static_cast<float>(segments), y > 0 ? 1.0f : 0.0f});
        }
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        const uint32_t a = s * 2, b = a + 1, c = a + 2, d = a + 3;
        for (uint32_t i : {a, b, c, c, b, d}) m->indices.push_back(i);
    }
    // The caps get their own rim vertices, because the side's normals point outwards from the axis
    // and these point along it.
    for (float y : {hy, -hy}) {
        const uint32_t center = static_cast<uint32_t>(m->positions.size());
        m->positions.push_back({0, y, 0});
        m->normals.push_back({0, y > 0 ? 1.0f : -1.0f, 0});
        m->uvs.push_back({0.5f, 0.5f});
        for (int s = 0; s < segments; ++s) {
            const float phi = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
            m->positions.push_back({std::cos(phi) * radius, y, std::sin(phi) * radius});
            m->normals.push_back(m->normals[center]);
            m->uvs.push_back({0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        }
        // The cap rim has no repeated closing vertex, so the modulo leads the last triangle back
        // to the first. Both caps use the same order, and Finish turns the triangles that face
        // inward.
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
            for (uint32_t i : {center, center + 1 + s, center + 1 + (s + 1) % static_cast<uint32_t>(segments)})
                m->indices.push_back(i);
    }
    Finish(*m);
    return m;
}

std::shared_ptr<Mesh> CreatePlane(float size, int cells) {
    auto m = std::make_shared<Mesh>("Plane");
    cells = std::max(cells, 1);
    // Size 10 with 2 cells gives a step of 5 and vertices at -5, 0 and 5 on each axis.
    const float step = size / static_cast<float>(cells);
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            m->positions.push_back({-size * 0.5f + static_cast<float>(i) * step, 0, -size * 0.5f + static_cast<float>(j) * step});
            m->normals.push_back({0, 1, 0});
            m->uvs.push_back({static_cast<float>(i) / static_cast<float>(cells), static_cast<float>(j) / static_cast<float>(cells)});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(cells + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
            const uint32_t a = j * stride + i, b = a + 1, c = a + stride, d = c + 1;
            // (a, c, b): along +z then +x, cross(z, x) = +y.
            for (uint32_t k : {a, c, b, b, c, d}) m->indices.push_back(k);
        }
    }
    m->RecalculateBounds();
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> CreateQuad(Vector2 size) {
    auto m = std::make_shared<Mesh>("Quad");
    // The y half-edge comes first because cross(y, x) is -z, matching the normal without a call to
    // Finish.
    AddQuad(*m, Vector3(0), Vector3(0, size.y * 0.5f, 0), Vector3(size.x * 0.5f, 0, 0), Vector3(0, 0, -1));
    // The uvs of AddQuad run along its own edges; a quad wants u along x and v along y.
    for (size_t i = 0; i < 4; ++i) m->uvs[i] = {m->positions[i].x / size.x + 0.5f, m->positions[i].y / size.y + 0.5f};
    m->RecalculateBounds();
    m->MarkChanged();
    return m;
}

std::shared_ptr<const Mesh> SharedPrimitive(PrimitiveType type) {
    // Indexed by the enum's value, with slot 0 unused for None. A new type needs a larger array, a
    // higher limit below and its own case.
    static std::shared_ptr<const Mesh> cache[7];
    const int i = static_cast<int>(type);
    if (i <= 0 || i > 6) return nullptr;
    // Built when first asked for, then kept for the rest of the program; the mesh is const because
    // its users share it.
    if (!cache[i]) {
        switch (type) {
            case PrimitiveType::Box: cache[i] = CreateBox(); break;
            case PrimitiveType::Sphere: cache[i] = CreateSphere(); break;
            case PrimitiveType::Capsule: cache[i] = CreateCapsule(); break;
            case PrimitiveType::Cylinder: cache[i] = CreateCylinder(); break;
            case PrimitiveType::Plane: cache[i] = CreatePlane(); break;
            case PrimitiveType::Quad: cache[i] = CreateQuad(); break;
            case PrimitiveType::None: break;
        }
    }
    return cache[i];
}

}  // namespace bf
