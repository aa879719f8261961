#pragma once
// Static scenery: trees, rocks, fences, a ruined house and a grass tile, each from a type,
// a seed and a few sizes.
#include "common/Json.h"
#include "models/MeshBuilder.h"

#include <string>

namespace bf::assetgen {

struct SceneryItem {
    std::string node;  // the scene root's name
    MeshData mesh;
};

// One entry of the scenery source: {"node": "PineTree", "type": "pine", "seed": 3, ...}.
SceneryItem BuildScenery(const JsonNode& source);

}  // namespace bf::assetgen
