#pragma once
// Static meshes from glTF 2.0 files (.gltf with embedded or side buffers, .glb): every triangle
// primitive of the default scene, moved by its node's transform, merged into one mesh with its
// normals, vertex colours (COLOR_0) and texture coordinates. Coordinates are taken as they are:
// our models are written in the game's own left-handed axes.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace bf {

// Null with the reason (naming the file) in error when the file is unreadable or malformed.
std::shared_ptr<Mesh> LoadGltfMesh(const std::filesystem::path& path, std::string& error);

}  // namespace bf
