#include "engine/animation/AnimationSystem.h"

#include <algorithm>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"

namespace bf {
namespace {

// One list for the process: objects kept across scene loads move to the next scene without
// being disabled. Slots of animators that leave during a pass are cleared and compacted after it.
struct AnimatorList {
    std::vector<Animator*> animators;
    int passes = 0;  // while a pass runs, leaving animators only clear their slot
    bool holes = false;

    void Compact() {
        if (!holes || passes > 0) return;
        animators.erase(std::remove(animators.begin(), animators.end(), nullptr), animators.end());
        holes = false;
    }
};

AnimatorList& List() {
    static AnimatorList list;
    return list;
}

}  // namespace

void AnimationSystem::Register(Animator& animator) {
    AnimatorList& list = List();
    if (std::find(list.animators.begin(), list.animators.end(), &animator) == list.animators.end()) {
        if (list.animators.capacity() == list.animators.size()) list.animators.reserve(list.animators.size() * 2 + 64);
        list.animators.push_back(&animator);
    }
}

void AnimationSystem::Unregister(Animator& animator) {
    AnimatorList& list = List();
    auto it = std::find(list.animators.begin(), list.animators.end(), &animator);
    if (it == list.animators.end()) return;
    *it = nullptr;
    list.holes = true;
    list.Compact();
}

size_t AnimationSystem::EnabledCount() {
    const auto& a = List().animators;
    return static_cast<size_t>(std::count_if(a.begin(), a.end(), [](Animator* p) { return p != nullptr; }));
}

void AnimationSystem::Animate(Scene& scene, float deltaTime) {
    AnimatorList& list = List();
    ++list.passes;
    // Animators enabled by an event join next frame: the count is taken once.
    const size_t count = list.animators.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* a = list.animators[i];
        if (!a || &a->Owner().GetScene() != &scene) continue;
        a->Evaluate(deltaTime);
    }
    --list.passes;
    list.Compact();
}

}  // namespace bf
