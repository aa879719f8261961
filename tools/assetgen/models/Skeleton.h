#pragma once
// The one humanoid skeleton shared by every character: 19 joints, rest pose a T-pose with
// every joint's rest rotation the identity, so a joint's axes are the model's axes.
#include "common/Json.h"

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <string_view>

namespace bf::assetgen {

inline constexpr int kJointCount = 19;

struct JointInfo {
    const char* name;
    int parent;  // -1 for the root
};

// Parents come before children; the engine's importer finds joints by these names.
inline constexpr std::array<JointInfo, kJointCount> kJoints = {{
    {"Hips", -1},          {"Spine", 0},          {"Chest", 1},          {"Neck", 2},
    {"Head", 3},           {"LeftUpperArm", 2},   {"LeftLowerArm", 5},   {"LeftHand", 6},
    {"RightUpperArm", 2},  {"RightLowerArm", 8},  {"RightHand", 9},      {"LeftUpperLeg", 0},
    {"LeftLowerLeg", 11},  {"LeftFoot", 12},      {"LeftToes", 13},      {"RightUpperLeg", 0},
    {"RightLowerLeg", 15}, {"RightFoot", 16},     {"RightToes", 17},
}};

// -1 when the name is not a joint.
int FindJoint(std::string_view name);
// The joint on the other side ("LeftHand" <-> "RightHand"); middle joints map to themselves.
int MirrorJoint(int joint);

struct Skeleton {
    std::array<glm::vec3, kJointCount> restWorld{};  // model space, metres

    glm::vec3 RestLocal(int joint) const {
        int parent = kJoints[joint].parent;
        return parent < 0 ? restWorld[joint] : restWorld[joint] - restWorld[parent];
    }
};

// Reads {"joints": {"Hips": [x, y, z], ...}} with every joint given exactly once.
Skeleton LoadSkeleton(const JsonNode& source);

glm::vec3 ReadVec3(const JsonNode& node);

}  // namespace bf::assetgen
