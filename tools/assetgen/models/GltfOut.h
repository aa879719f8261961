#pragma once
// Writes characters and scenery as glTF 2.0 with embedded buffers, in the game's own
// coordinates (left-handed: +x right, +y up, +z forward), metres, no conversion.
#include "models/ClipLibrary.h"
#include "models/Look.h"
#include "models/MeshBuilder.h"
#include "models/Skeleton.h"

#include <filesystem>
#include <string>
#include <vector>

namespace bf::assetgen {

// Scene root named after the look, holding the skeleton (Hips first) and the skinned body.
void WriteCharacter(const std::filesystem::path& file, const Look& look, const Skeleton& skeleton,
                    const std::vector<SampledClip>& clips);
// Scene root `name` holding one static mesh.
void WriteStatic(const std::filesystem::path& file, const std::string& name, const MeshData& mesh);
// The clips' lengths, loop flags and events, which glTF has no place for.
void WriteClipSidecar(const std::filesystem::path& file, const std::string& modelFile,
                      const std::vector<SampledClip>& clips);

}  // namespace bf::assetgen
