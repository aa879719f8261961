#pragma once
// The limbs of a character (Limb components on its bones), switched together between kinematic,
// following the animation, and simulated, falling as a ragdoll. Put it on the character's root.
//
//   LimbRig* rig = GetComponent<LimbRig>();
//   animator->SetEnabled(false);
//   rig->SetSimulated(true);                       // falls from the pose it had
//   rig->Find(LimbPart::Torso)->Body()->ApplyForce(push, ForceMode::Impulse);
//   ...
//   rig->SetSimulated(false);                      // frozen where it lies, bones untouched
//   for (Limb* limb : rig->Limbs()) store(limb->GetTransform().Position(), ...Rotation());
//   animator->SetEnabled(true);                    // the limbs follow the animated bones again;
//                                                  // blend the bones from the stored pose
//
// A hit collider maps to its body part with rig->LimbOf(collider)->part; colliders added on a
// limb's bone or below it (a helmet) belong to that limb.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Limb.h"

namespace bf {

class Collider;
class Transform;

class LimbRig : public Behaviour {
public:
    void OnCreate() override;

    // In hierarchy order: the root limb (the hips) first.
    const std::vector<Limb*>& Limbs() const;
    int LimbCount() const { return static_cast<int>(Limbs().size()); }
    Limb* Root() const;
    // The first limb of that part in hierarchy order; null when there is none.
    Limb* Find(LimbPart part) const;
    // The limb whose body the collider moves with; null when it is none of this rig's.
    Limb* LimbOf(const Collider& collider) const;

    // Simulated: every limb body falls under physics from where it is. Kinematic: every body
    // stays where it is and then follows its bone. Switched to simulated, the bodies start at rest.
    void SetSimulated(bool simulated);
    bool Simulated() const { return simulated; }

    // Collects the limbs again, after limbs were added or removed below it.
    void Refresh();


private:
    // Refreshed when a limb is gone, so the pointers handed out are never stale.
    std::vector<Limb*> limbs;
    std::vector<Ref<Limb>> handles;
    bool found = false;
    bool simulated = false;
};

}  // namespace bf
