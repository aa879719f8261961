#pragma once
// Plays an AnimatorController on the bones below its object. Parameters are set by name or by
// their hash (StringToHash once, then the overloads taking the hash). The animation system
// evaluates every enabled animator once a frame, after routines and before AfterUpdate: it runs
// the state machine, writes the bones' local poses and then calls the clips' events on the
// behaviours of this object. A disabled animator leaves the bones where code put them; bones no
// clip animates are never written.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Behaviour.h"

namespace bf {

template <class T>
class TypeBuilder;
class AnimatorRuntime;

enum class AnimatorCullingMode {
    AlwaysAnimate,         // evaluated whether seen or not
    CullUpdateTransforms,  // off-screen: the state machine and events run, bones are not written
    CullCompletely         // off-screen: nothing runs
};

struct AnimatorStateInfo {
    uint32_t nameHash = 0;
    uint32_t tagHash = 0;
    float normalizedTime = 0;  // whole part: passes completed
    float length = 0;          // seconds of one pass at speed 1
    float speed = 1;           // state speed times its multiplier
    bool loop = false;
    bool IsName(std::string_view name) const { return nameHash == AnimatorHash(name); }
    bool IsTag(std::string_view tag) const { return tagHash == AnimatorHash(tag); }
};

class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    const AnimatorController* controller = nullptr;  // shared asset; changing it resets the animator
    float speed = 1;                                  // playback rate of every layer
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;

    static constexpr uint32_t StringToHash(std::string_view name) { return AnimatorHash(name); }

    // Unknown names and parameters of another type are reported once per animator.
    void SetFloat(std::string_view name, float value);
    void SetFloat(uint32_t hash, float value);
    void SetInteger(std::string_view name, int value);
    void SetInteger(uint32_t hash, int value);
    void SetBool(std::string_view name, bool value);
    void SetBool(uint32_t hash, bool value);
    // A trigger stays set until a transition that tests it fires (which clears it) or it is reset.
    void SetTrigger(std::string_view name);
    void SetTrigger(uint32_t hash);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(uint32_t hash);
    float GetFloat(std::string_view name) const;
    float GetFloat(uint32_t hash) const;
    int GetInteger(std::string_view name) const;
    int GetInteger(uint32_t hash) const;
    // Bools and triggers.
    bool GetBool(std::string_view name) const;
    bool GetBool(uint32_t hash) const;
    bool HasParameter(uint32_t hash) const;

    int LayerCount() const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    // The state playing; during a cross-fade, the state being left.
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    // During a cross-fade, the state being entered; otherwise an empty info.
    AnimatorStateInfo GetNextStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // Switches to a state at once (layer -1: the first layer that has it).
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0) {
        Play(StringToHash(state), layer, normalizedTime);
    }
    void Play(uint32_t stateHash, int layer, float normalizedTime);
    // Cross-fades to a state over `duration` seconds.
    void CrossFade(std::string_view state, float duration, int layer = -1, float normalizedTime = 0) {
        CrossFade(StringToHash(state), duration, layer, normalizedTime);
    }
    void CrossFade(uint32_t stateHash, float duration, int layer, float normalizedTime);

    // Finds the bones and renderers again (after the hierarchy below changed) and takes their
    // current poses as the rest pose; parameters and states are kept.
    void Rebind();
    // Some SkinnedMeshRenderer below is seen by a camera (or updates off-screen); true when
    // there is none.
    bool IsVisible() const;

    // One frame of `deltaTime` seconds; the animation system calls it.
    void Evaluate(float deltaTime);

    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Animator>& t);

private:
    // The runtime for the current controller (rebuilt when it changed); null without one.
    AnimatorRuntime* Runtime();
    // The parameter's index when it exists with one of the two types; warns once otherwise.
    int Parameter(uint32_t hash, std::string_view name, AnimatorParameterType a, AnimatorParameterType b) const;
    // The value to write, or null when there is no such parameter.
    AnimatorValue* Slot(uint32_t hash, std::string_view name, AnimatorParameterType type);
    // The current value (the default before the first frame); zero when there is no such parameter.
    AnimatorValue Current(uint32_t hash, std::string_view name, AnimatorParameterType a, AnimatorParameterType b) const;
    void Dispatch();

    std::unique_ptr<AnimatorRuntime> runtime;
    std::unique_ptr<AnimatorRuntime> retired;  // replaced while its events were being called
    const AnimatorRuntime* dispatching = nullptr;  // whose events are being called
    mutable std::vector<uint32_t> warned;      // what was reported already
};

}  // namespace bf
