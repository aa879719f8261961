#pragma once
// Varies the animator's "Blend" per zombie, once at spawn or continuously along smooth noise, so
// that a crowd does not walk in step.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/core/IPool.h"

namespace bf {

class Animator;
template <class T>
class TypeBuilder;

class BlendNoise : public Behaviour, public IPool {
public:
    Ref<Animator> animator;
    float blendingSeed = 0;          // this life's noise row
    float blendingUpdateSpeed = 0.3f;  // noise units per second of game time
    bool update = false;

    void OnTakeFromPool() override;
    void OnCreate() override;
    void Update() override;

    static void Describe(TypeBuilder<BlendNoise>& t);
};

}  // namespace bf
