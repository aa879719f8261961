#pragma once
// Merging meshes into one: scenery pieces baked into a single mesh drawn in one call.
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/Mesh.h"

namespace bf {

struct CombineInstance {
    const Mesh* mesh = nullptr;
    Matrix4 transform{1};          // part space -> combined space
    std::optional<Color> color;    // every vertex of the part takes this colour
};

// One mesh with every part's vertices moved by its transform, normals turned with it and
// triangles kept facing out (mirroring transforms too). Vertex colours are kept: a part's own
// colours, its override colour, or white when the part has neither while others do. Skin data
// is dropped. Parts without a mesh are skipped.
std::shared_ptr<Mesh> CombineMeshes(std::span<const CombineInstance> parts, std::string name = "Combined");

}  // namespace bf
