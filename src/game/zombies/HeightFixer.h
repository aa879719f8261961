#pragma once
// Lifts a bone of an animated, visible zombie by a fixed height after the animator posed it (a
// body whose clips sit too low). A ragdoll's animator is off, so nothing is lifted then.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/IPool.h"

namespace bf {

class Animator;
class SkinnedMeshRenderer;
template <class T>
class TypeBuilder;

class HeightFixer : public Behaviour, public IPool {
public:
    bool debug = false;  // scene-editing preview; cleared when the game runs
    float height = 0;    // metres
    Ref<Animator> animator;
    Ref<SkinnedMeshRenderer> skinnedMeshRenderer;
    bool isVisible = false;
    Ref<Transform> transform;  // the bone to lift

    void OnTakeFromPool() override;
    void OnCreate() override;
    void OnVisibilityChanged(bool visible) override;
    void AfterUpdate() override;

    static void Describe(TypeBuilder<HeightFixer>& t);
};

}  // namespace bf
