#pragma once
// Sets up the head and arm colliders once per zombie: a small head unless the player owns the
// easy-head-shot effect, which instead keeps the template's head and lets arrows pass the arms.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class CapsuleCollider;
class SphereCollider;
template <class T>
class TypeBuilder;

class EasyHeadshotHelper : public Behaviour {
public:
    static constexpr int kArmLayer = 3;  // arrows do not collide with it

    Ref<SphereCollider> headCollider;
    std::vector<Ref<CapsuleCollider>> armColliders;

    void OnStart() override;

    static void Describe(TypeBuilder<EasyHeadshotHelper>& t);
};

}  // namespace bf
