#pragma once
// The frame's animation phase: every enabled animator of the scene evaluates once, after the
// routines and before AfterUpdate, and calls its clips' events.
#include <cstddef>

#include "engine/core/EngineSystem.h"

namespace bf {

class Animator;

class AnimationSystem : public EngineSystem {
public:
    void Animate(Scene& scene, float deltaTime) override;

    // Animators join while they are enabled and active.
    static void Register(Animator& animator);
    static void Unregister(Animator& animator);
    static size_t EnabledCount();
};

}  // namespace bf
