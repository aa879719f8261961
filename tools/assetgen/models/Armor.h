#pragma once
// Armour pieces worn over the archer's chest: a shell from the waist to the shoulders and two
// shoulder guards, in leather, overlapping scales or steel plate. Built in the chest joint's
// frame (the origin at the joint, +y up the spine, +z forward).
#include "common/Json.h"
#include "models/MeshBuilder.h"

#include <string>

namespace bf::assetgen {

struct ArmorPiece {
    std::string node;  // the scene root's name
    MeshData mesh;
};

// One entry of the armour source: {"node": "LeatherArmor", "type": "leather", "seed": 3, ...}.
ArmorPiece BuildArmor(const JsonNode& source);

}  // namespace bf::assetgen
