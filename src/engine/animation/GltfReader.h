#pragma once
// Private to the animation module: typed reads of glTF accessors with their bounds checked.
#include <tiny_gltf.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bf::gltf {

// Reads `components` values per element as floats (normalized integers scaled to 0..1 or
// -1..1). False with error set when the accessor is missing, malformed or out of its buffer.
bool ReadFloats(const tinygltf::Model& m, int accessor, int components, std::vector<float>& out, std::string& error);
// Reads integer elements (indices, joints).
bool ReadUints(const tinygltf::Model& m, int accessor, int components, std::vector<uint32_t>& out,
               std::string& error);
// The number of elements of an accessor, or -1 when there is no such accessor.
int Count(const tinygltf::Model& m, int accessor);

}  // namespace bf::gltf
