#pragma once
// Twelve capsule bodies on a humanoid's bones (hips, spine, chest, head, arms, legs), linked by
// cone-twist joints. Kinematic, they follow the animation and are hit; simulated, they fall as a
// ragdoll. Put it after the ModelInstance and the Animator.
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class RigidBody;
template <class T>
class TypeBuilder;

class LimbRig : public Behaviour {
public:
    static constexpr int kLimbCount = 12;

    float radius = 0.08f;          // metres
    float totalMass = 60;          // kilograms, shared by the limbs
    std::string layer = "Corpse";  // physics layer of the limbs

    void OnCreate() override;
    void SetSimulated(bool simulated);
    bool Simulated() const { return simulated; }
    int LimbCount() const;
    RigidBody* Limb(int i) const { return limbs[static_cast<size_t>(i)].Get(); }
    Transform* Hips() const;

    static void Describe(TypeBuilder<LimbRig>& t);

private:
    std::array<Ref<RigidBody>, kLimbCount> limbs;
    bool simulated = false;
};

}  // namespace bf
