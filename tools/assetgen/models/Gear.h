#pragma once
// What zombies wear and lose: a helmet, leg plates, a shield strapped to the chest and chunks of
// meat. Each mesh sits in the space of the bone it is put on (origin at the joint).
#include "common/Json.h"
#include "models/MeshBuilder.h"

#include <string>

namespace bf::assetgen {

struct GearItem {
    std::string node;
    MeshData mesh;
};

// One entry of the gear source: {"node": "Helmet", "type": "helmet", "seed": 3, ...}.
GearItem BuildGear(const JsonNode& source);

}  // namespace bf::assetgen
