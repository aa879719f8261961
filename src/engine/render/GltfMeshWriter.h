#pragma once
// Writes a static mesh as a glTF 2.0 file with its buffer embedded: positions, normals (left out
// when the reader would make the same ones from the faces, as for flat-shaded meshes), vertex
// colours (COLOR_0 as normalized bytes, so within 1/510 of the mesh's) and indices (16-bit when
// they fit). LoadGltfMesh reads it back. Skin data and texture coordinates are not written.
#include <filesystem>
#include <string>

#include "engine/render/Mesh.h"

namespace bf {

// False with the reason in error. The file is written beside its place and renamed over it.
bool WriteGltfMesh(const Mesh& mesh, const std::filesystem::path& file, std::string& error);

}  // namespace bf
