/*
 * Ties JSON sources to the shared joint table: names become indices, a side prefix is swapped to
 * find the opposite joint, and rest positions are stored in table order whatever order the source
 * lists them in.
 */
#include "models/Skeleton.h"

namespace bf::assetgen {

int FindJoint(std::string_view name) {
    for (int i = 0; i < kJointCount; ++i) {
        if (name == kJoints[i].name) return i;
    }
    return -1;
}

// Needs a valid index. "LeftHand" (7) loses its four-letter prefix, becomes "RightHand" and gives
// 10.
int MirrorJoint(int joint) {
    std::string_view name = kJoints[joint].name;
    std::string other;
    if (name.starts_with("Left")) {
        other = "Right" + std::string(name.substr(4));
    } else if (name.starts_with("Right")) {
        other = "Left" + std::string(name.substr(5));
    } else {
        return joint;
    }
    return FindJoint(other);
}

glm::vec3 ReadVec3(const JsonNode& node) {
    if (node.Size() != 3) node.Fail("expected [x, y, z]");
    return {float(node[size_t(0)].AsNumber()), float(node[1].AsNumber()), float(node[2].AsNumber())};
}

Skeleton LoadSkeleton(const JsonNode& source) {
    source.CheckKeys({"joints"});
    JsonNode joints = source["joints"];
    joints.ExpectObject();
    Skeleton skeleton;
    // Positions start at zero, so without these flags a joint left out would pass for one at the
    // origin.
    std::array<bool, kJointCount> seen{};
    for (const auto& item : joints.Value().items()) {
        JsonNode node = joints[item.key().c_str()];
        int index = FindJoint(item.key());
        if (index < 0) node.Fail("not a joint of the humanoid skeleton");
        skeleton.restWorld[index] = ReadVec3(node);
        seen[index] = true;
    }
    for (int i = 0; i < kJointCount; ++i) {
        if (!seen[i]) joints.Fail(std::string("joint ") + kJoints[i].name + " is missing");
    }
    return skeleton;
}

}  // namespace bf::assetgen
