#pragma once
// A character's body: rigid parts, each bound to one joint, with blended rings where a part
// meets the next joint.
#include "common/Json.h"
#include "models/MeshBuilder.h"
#include "models/Skeleton.h"

#include <map>
#include <string>

namespace bf::assetgen {

struct Look {
    std::string name;                          // the scene root's name, e.g. "Zombie"
    std::map<std::string, std::string> clips;  // clip name in the model -> "library/clip"
    MeshData mesh;
};

// `body` holds the parts shared by every look that says "body": true; their colours are
// names that each look's palette defines.
Look BuildLook(const JsonNode& source, const JsonNode& body, const Skeleton& skeleton);

// "#rrggbb" (sRGB) to linear RGBA, as glTF vertex colours are linear.
glm::vec4 ParseColor(const JsonNode& node);

}  // namespace bf::assetgen
