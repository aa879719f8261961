/*
 * Bakes the parts into one mesh in two passes. The first sums the sizes and finds out whether any
 * part brings colours or UVs; the second appends each part's transformed vertices and its
 * triangles, filling in defaults so that the optional arrays stay as long as the positions.
 */
#include "engine/render/CombineMeshes.h"

namespace bf {

std::shared_ptr<Mesh> CombineMeshes(std::span<const CombineInstance> parts, std::string name) {
    auto out = std::make_shared<Mesh>(std::move(name));
    bool anyColors = false, anyUvs = false;
    size_t vertices = 0, indices = 0;
    for (const CombineInstance& p : parts) {
        if (!p.mesh) continue;
        anyColors = anyColors || p.color.has_value() || !p.mesh->colors.empty();
        anyUvs = anyUvs || !p.mesh->uvs.empty();
        vertices += p.mesh->positions.size();
        indices += p.mesh->indices.size();
    }
    out->positions.reserve(vertices);
    out->normals.reserve(vertices);
    if (anyColors) out->colors.reserve(vertices);
    if (anyUvs) out->uvs.reserve(vertices);
    out->indices.reserve(indices);

    for (const CombineInstance& p : parts) {
        if (!p.mesh) continue;
        const Mesh& m = *p.mesh;
        const size_t n = m.positions.size();
        // Shifts the part's indices past the vertices already there: after a part with 4 vertices,
        // index 2 becomes 6.
        const uint32_t base = static_cast<uint32_t>(out->positions.size());
        const glm::mat3 linear(p.transform);
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale,
        // where the plain matrix would tilt them.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        std::vector<Vector3> ownNormals;
        const std::vector<Vector3>* normals = &m.normals;
        // Missing or miscounted normals are computed on a temporary copy, since the source mesh is
        // const.
        if (m.normals.size() != n) {
            Mesh copy;
            copy.positions = m.positions;
            copy.indices = m.indices;
            copy.RecalculateNormals();
            ownNormals = std::move(copy.normals);
            normals = &ownNormals;
        }
        for (size_t v = 0; v < n; ++v) {
            out->positions.push_back(Vector3(p.transform * Vector4(m.positions[v], 1)));
            out->normals.push_back(Normalized(normalMatrix * (*normals)[v]));
            if (anyColors) out->colors.push_back(p.color ? *p.color : (m.colors.size() == n ? m.colors[v] : Color::white));
            if (anyUvs) out->uvs.push_back(m.uvs.size() == n ? m.uvs[v] : Vector2(0));
        }
        // A negative determinant turns the winding round, so (0, 1, 2) is written as (0, 2, 1).
        const bool mirrored = glm::determinant(linear) < 0;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            // Such an index, once shifted by base, could point at another part's vertex.
            if (a >= n || b >= n || c >= n) continue;
            out->indices.push_back(base + a);
            out->indices.push_back(base + (mirrored ? c : b));
            out->indices.push_back(base + (mirrored ? b : c));
        }
    }
    out->RecalculateBounds();
    out->MarkChanged();
    return out;
}

}  // namespace bf
