#pragma once
// Animation clips authored as a few keys of Euler angles per joint, turned into quaternion
// tracks sampled at a fixed rate. Euler angles are degrees about z, then x, then y, relative
// to the rest pose (whose rotations are all the identity).
#include "common/Json.h"
#include "models/Skeleton.h"

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bf::assetgen {

inline constexpr float kSampleRate = 30;  // samples per second in the written tracks

struct ClipEvent {
    float time = 0;
    std::string function;
    std::optional<std::string> text;  // written as "string"
    std::optional<int> intValue;      // written as "int"
    std::optional<float> floatValue;  // written as "float"
};

struct SampledClip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<float> times;
    std::array<std::vector<glm::quat>, kJointCount> rotations;  // local rotation of each joint
    std::vector<glm::vec3> hipsPosition;                         // local translation of Hips
    std::vector<ClipEvent> events;
};

glm::quat EulerToQuat(glm::vec3 degrees);

class ClipLibrary {
public:
    // Adds the clips of one source file; they are named "<library>/<clip>".
    void Load(const JsonNode& source, const std::string& library);
    bool Has(const std::string& reference) const { return clips.count(reference) != 0; }
    // `reference` must exist (see Has).
    SampledClip Sample(const std::string& reference, const std::string& name, const Skeleton& skeleton) const;

    struct Key {
        float time;
        glm::vec3 value;
    };
    using Curve = std::vector<Key>;
    struct Pose {
        std::array<std::optional<glm::vec3>, kJointCount> rotation;
        std::optional<glm::vec3> move;
    };
    struct Definition {
        float length = 1;
        bool loop = false;
        bool linear = false;
        std::array<Curve, kJointCount> rotation;  // Euler degrees; empty: the base alone
        Curve move;                                // offset of Hips from its rest position
        Pose base;                                 // added to every sample
        std::vector<ClipEvent> events;
        std::string derivedFrom;  // another clip of the library, played mirrored or reversed
        bool mirror = false;
        bool reverse = false;
    };

private:
    void Evaluate(const Definition& clip, float time, std::array<glm::vec3, kJointCount>& euler,
                  glm::vec3& move) const;
    Definition ReadClip(const JsonNode& node, const std::string& library, const std::map<std::string, Pose>& poses);

    std::map<std::string, Definition> clips;
};

}  // namespace bf::assetgen
