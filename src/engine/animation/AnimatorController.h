#pragma once
// The state machine an Animator runs, read from assets/animators/<name>.animator.json and shared
// by every animator that names it ("@animators/zombie"). Parameters (float, int, bool, trigger)
// drive transitions between states; each state plays a clip or a 1-D blend tree; layers stack
// their poses, optionally only on the bones below the names in their mask.
//
//   {"model": "@models/zombie",                      where clips come from unless a motion says
//    "parameters": {"speed": "float", "lame": "bool", "attack1": "trigger",
//                   "Blend": {"type": "float", "default": 0.5}},
//    "layers": [{"name": "Base", "weight": 1, "mask": ["Spine"], "entry": "Move",
//      "states": [
//        {"name": "Move", "blendTree": {"parameter": "speed", "children": [
//            {"threshold": -1, "clip": "walk_backward"}, {"threshold": 0, "clip": "idle"},
//            {"threshold": 1, "clip": "walk", "speed": 1.2, "loop": true, "model": "@models/x"},
//            {"threshold": 2, "blendTree": {...}}]}},
//        {"name": "Attack1", "clip": "attack1", "tag": "attack_1", "speed": 1,
//         "speedParameter": "attackSpeed",
//         "transitions": [{"to": "Move", "exitTime": 1, "duration": 0.2}]},
//        {"name": "Empty"}],                          no motion: shows the layers below
//      "anyState": [{"to": "Attack1", "duration": 0.1, "offset": 0, "canTransitionToSelf": true,
//                    "conditions": [{"parameter": "attack1"}]}]}]}
//
// Conditions: floats "Greater"/"Less" with "threshold"; ints also "Equals"/"NotEqual"; bools
// "If" (default) or "IfNot"; triggers take no mode. A transition needs conditions, an exit time
// (normalized: below 1 on a looping state it is met once per pass) or both; "duration" is the
// cross-fade in seconds. Any-state transitions are tried first, then the state's own, in order;
// the first that holds fires and clears the triggers it tested. A cross-fade runs to its end
// before the next transition is looked at. Blend-tree children share the tree's normalized time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation/AnimationClip.h"

namespace bf {

class ReadContext;

// FNV-1a of the name: parameters and states are looked up by this number.
constexpr uint32_t AnimatorHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    uint32_t hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// A parameter's current value: f for floats, i for ints, b for bools and triggers.
struct AnimatorValue {
    float f = 0;
    int i = 0;
    bool b = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual, Trigger };

struct AnimatorCondition {
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int destination = -1;  // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;   // normalized time of the source state
    float duration = 0;   // cross-fade, seconds
    float offset = 0;     // normalized time the destination starts at
    bool canTransitionToSelf = false;  // "any state" transitions only
};

// A clip (leaf) or a 1-D blend tree over a float parameter. Motions are kept flat in the
// controller and refer to each other by index.
struct AnimatorMotion {
    const AnimationClip* clip = nullptr;
    float speed = 1;  // leaf playback rate
    bool loop = false;
    std::vector<int> trackChannels;  // leaf: channel of each of the clip's bones
    int parameter = -1;               // tree
    std::vector<int> children;        // tree: motion indices, by ascending threshold
    std::vector<float> thresholds;

    bool IsTree() const { return parameter >= 0; }
};

struct AnimatorState {
    std::string name;
    uint32_t nameHash = 0;
    std::string tag;
    uint32_t tagHash = 0;
    int motion = -1;  // -1: an empty state that leaves the lower layers' pose alone
    float speed = 1;
    int speedParameter = -1;  // float parameter multiplying speed, or -1
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1;
    std::vector<std::string> mask;      // bones whose subtrees the layer drives; empty: all
    std::vector<uint8_t> channelMask;   // per channel: 1 when the layer drives it
    int entryState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
};

// A bone that some clip of the controller animates.
struct AnimatorChannel {
    std::string path;
    std::string name;
    bool position = false, rotation = false, scale = false;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::vector<AnimatorMotion> motions;
    std::vector<AnimatorChannel> channels;

    int FindParameter(uint32_t hash) const;
    int FindState(int layer, uint32_t hash) const;

    // Finds a clip by model reference ("@models/zombie") and clip name; null with error set.
    using ClipLookup =
        std::function<const AnimationClip*(std::string_view model, std::string_view clip, std::string& error)>;
    // Reads a controller; every problem is reported through ctx (file and JSON path). Null when
    // any was found.
    static std::unique_ptr<AnimatorController> Read(const nlohmann::json& j, ReadContext& ctx, const ClipLookup& clips);
    // Clips of models loaded through Assets.
    static const AnimationClip* AssetClip(std::string_view model, std::string_view clip, std::string& error);
};

}  // namespace bf
