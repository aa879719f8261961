#pragma once
// One limb of a character's rig, declared on its bone: the shape, size, mass, layer and joint
// limits. It builds its own collider and a kinematic RigidBody on the bone, and a ConeTwistJoint
// to the limb of the nearest bone above it that has one (none for the rig's root, the hips).
// The capsule (or sphere, or box) runs from the bone towards `towards`, a bone below it; without
// one, `length` metres up the bone's y axis. LimbRig, on the character's root, reports the limbs
// and switches them between following the animation and falling as a ragdoll.
//
// Read from data, the parts exist before any hook runs, so other fields can refer to them:
//   "nodes": [{"path": "Hips/Spine/Chest/Neck/Head",
//              "components": [{"type": "Limb", "part": "Head", "shape": "Sphere", "radius": 0.12,
//                              "length": 0.22, "mass": 4.8, "swing": 40, "twist": 30}]}]
//   "headCollider": "#zombie@Hips/Spine/Chest/Neck/Head/SphereCollider"
// Added in code, set the fields before the object becomes active (on an inactive object or one
// under construction); it builds its parts in OnCreate.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/data/BuildsParts.h"

namespace bf {

class Collider;
class ConeTwistJoint;
class RigidBody;
template <class T>
class TypeBuilder;

// What a hit on the limb touches, for the game's damage rules.
enum class LimbPart { Torso, Head, LeftArm, RightArm, LeftLeg, RightLeg };
enum class LimbShape { Capsule, Sphere, Box };

class Limb : public Behaviour, public IBuildsParts {
public:
    LimbPart part = LimbPart::Torso;
    LimbShape shape = LimbShape::Capsule;
    std::string towards;          // a bone below this one that the shape reaches ("LeftLowerLeg")
    float length = 0.22f;         // metres up the bone when `towards` is empty
    float radius = 0.08f;         // metres (capsule, sphere)
    Vector3 size{0.2f, 0.2f, 0.2f};  // metres (box), the last one along the limb
    float mass = 5;               // kilograms
    std::string layer;            // physics layer of the bone; empty keeps the object's
    float swing = 45;             // degrees the limb may swing away from the one it hangs from
    float twist = 20;             // degrees it may turn about itself, either way

    void BuildParts() override;
    void OnCreate() override;

    RigidBody* Body() const { return body.Get(); }
    Collider* Shape() const { return collider.Get(); }
    ConeTwistJoint* Joint() const { return joint.Get(); }  // null for the root limb
    // The limb this one hangs from; null for the root.
    Limb* Parent() const;

    static void Describe(TypeBuilder<Limb>& t);

private:
    // Joins this limb to its parent's body, once both exist.
    void Link();
    // Finds the parts that a clone of a built limb brought with it.
    void FindParts();

    Ref<RigidBody> body;
    Ref<Collider> collider;
    Ref<ConeTwistJoint> joint;
};

}  // namespace bf
