#pragma once
// A tiny rig built in code (Rig > Hips > Spine, Hips > Tail, Rig > Body with a skinned
// triangle), clips that hold bones at fixed poses, and an event recorder registered with the
// type registry.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Model.h"
#include "engine/data/ReadContext.h"

namespace bf::test {

// Calls received from animation events, as "Function(arg)".
class EventRecorder : public Behaviour {
public:
    std::vector<std::string> calls;
    void AnimationEnd(std::string tag) { calls.push_back("AnimationEnd(" + tag + ")"); }
    void Hit() { calls.push_back("Hit()"); }
    void Count(int n) { calls.push_back("Count(" + std::to_string(n) + ")"); }
    void Volume(float v) { calls.push_back("Volume(" + std::to_string(v) + ")"); }
    void Play(int n) { calls.push_back("Play(" + std::to_string(n) + ")"); }
    int CountOf(const std::string& call) const;
    static void Register();
};

// A clip that moves Hips from `from` to `to` (x axis) over `length` seconds.
std::unique_ptr<AnimationClip> SlideClip(std::string name, float length, bool loop, float from, float to);
// A clip that holds Hips at x = `x` and turns Spine by `spineDegrees` about y.
std::unique_ptr<AnimationClip> HoldClip(std::string name, float length, bool loop, float x, float spineDegrees = 0);

std::unique_ptr<Model> TinyRig();

// A controller from JSON text whose clips come from `model` (any model reference is accepted).
std::unique_ptr<AnimatorController> ControllerFor(const Model& model, const std::string& json,
                                                  int* errors = nullptr);

}  // namespace bf::test
