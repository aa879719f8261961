#pragma once
// A character that drops as a ragdoll when tapped or clicked, lies for a while, then gets up
// (its limbs kinematic again and the animator playing the get-up from its back or its belly).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace bf {

class Animator;
class Limb;
class LimbRig;
class Template;
template <class T>
class TypeBuilder;

class SandboxRagdoll : public Behaviour {
public:
    float lieTime = 3;        // seconds on the ground before getting up
    float pushImpulse = 40;   // newton-seconds along the tap's ray
    const Template* hitEffect = nullptr;  // pooled, taken where the tap hits (blood)

    void OnStart() override;
    void Update() override;
    // Drops at once, pushed along `direction`.
    void Fall(const Vector3& direction);

    bool Down() const { return down; }
    int Falls() const { return falls; }
    int Rises() const { return rises; }
    float LowestHips() const { return lowestHips; }

    static void Describe(TypeBuilder<SandboxRagdoll>& t);
    // The limb a tap pushes.
    static Limb* Chest(const LimbRig& rig);

private:
    void Rise();

    Ref<LimbRig> rig;
    Ref<Animator> animator;
    Ref<Behaviour> walker;
    bool down = false;
    double downSince = 0;
    int falls = 0;
    int rises = 0;
    float lowestHips = 1e9f;
};

}  // namespace bf
