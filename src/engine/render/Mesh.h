#pragma once
// Geometry on the CPU side: the renderer uploads it on first use and again after MarkChanged().
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/type_precision.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/ResourceId.h"

namespace bf {

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;          // empty or one per position
    std::vector<Color> colors;             // empty or one per position
    std::vector<Vector2> uvs;              // empty or one per position
    std::vector<glm::u16vec4> boneIndices; // skinned meshes: four bones per vertex
    std::vector<Vector4> boneWeights;      // matching weights, summing to 1
    std::vector<uint32_t> indices;         // triangles, three per face
    Bounds bounds;                         // in the mesh's own space

    size_t VertexCount() const { return positions.size(); }
    bool IsSkinned() const { return !boneIndices.empty() && boneIndices.size() == positions.size(); }
    // Attribute arrays either empty or as long as positions, indices in range and whole triangles.
    bool IsValid() const;

    void RecalculateBounds();
    // Area-weighted smooth normals from the triangles.
    void RecalculateNormals();
    // The GPU copy is stale: re-uploaded before the next draw.
    void MarkChanged() { ++version; }
    uint32_t Version() const { return version; }
    // Names this mesh's GPU copy; a copied mesh gets its own.
    uint64_t Id() const { return id.Value(); }

    void Clear();

private:
    uint32_t version = 1;
    ResourceId id;
};

}  // namespace bf
