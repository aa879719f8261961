/*
 * Describes the physics components and enums to the type registry by name. Values with a setter
 * are registered as getter and setter pairs, so a write through the registry runs the same code as
 * a call from C++. The joint's values are registered as bare member pointers, and some operations
 * are registered as callable methods.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/data/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/Limb.h"
#include "engine/physics/LimbRig.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace bf {

void RegisterPhysicsTypes(TypeRegistry& r) {
    // Each string is paired by hand with its enumerator, so a new enumerator needs an entry here
    // to be known by name.
    r.Enum<CollisionDetection>("CollisionDetection",
                               {{"Discrete", CollisionDetection::Discrete}, {"Continuous", CollisionDetection::Continuous}});

    // The properties shared by all shapes are registered once on Collider; each shape below names
    // Collider as its base and adds only its own dimensions.
    r.Component<Collider>("Collider")
        .Property("isTrigger", &Collider::IsTrigger, &Collider::SetTrigger)
        .Property("friction", &Collider::Friction, &Collider::SetFriction)
        .Property("bounciness", &Collider::Bounciness, &Collider::SetBounciness)
        .Property("center", &Collider::Center, &Collider::SetCenter);
    r.Component<BoxCollider, Collider>("BoxCollider").Property("size", &BoxCollider::Size, &BoxCollider::SetSize);
    r.Component<SphereCollider, Collider>("SphereCollider")
        .Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius);
    r.Component<CapsuleCollider, Collider>("CapsuleCollider")
        .Property("radius", &CapsuleCollider::Radius, &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::Height, &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::Direction, &CapsuleCollider::SetDirection);

    // Going through the setters matters here: SetMass and the drag setters clamp their input, and
    // each setter tells the world when the body is in one. Velocities are not registered.
    r.Component<RigidBody>("RigidBody")
        .Property("mass", &RigidBody::Mass, &RigidBody::SetMass)
        .Property("drag", &RigidBody::Drag, &RigidBody::SetDrag)
        .Property("angularDrag", &RigidBody::AngularDrag, &RigidBody::SetAngularDrag)
        .Property("useGravity", &RigidBody::UseGravity, &RigidBody::SetUseGravity)
        .Property("isKinematic", &RigidBody::IsKinematic, &RigidBody::SetKinematic)
        .Property("collisionDetectionMode", &RigidBody::CollisionDetectionMode, &RigidBody::SetCollisionDetectionMode)
        .Property("centerOfMass", &RigidBody::CenterOfMass, &RigidBody::SetCenterOfMass)
        .Method("Sleep", &RigidBody::Sleep)
        .Method("WakeUp", &RigidBody::WakeUp);

    // These are written straight into the members, so no joint code runs on a write. Rebuild is
    // registered beside them as a separate call.
    r.Component<ConeTwistJoint>("ConeTwistJoint")
        .Field("connectedBody", &ConeTwistJoint::connectedBody)
        .Field("anchor", &ConeTwistJoint::anchor)
        .Field("axis", &ConeTwistJoint::axis)
        .Field("swingAxis", &ConeTwistJoint::swingAxis)
        .Field("swingLimit1", &ConeTwistJoint::swingLimit1)
        .Field("swingLimit2", &ConeTwistJoint::swingLimit2)
        .Field("twistLimit", &ConeTwistJoint::twistLimit)
        .Method("Rebuild", &ConeTwistJoint::Rebuild);

    r.Enum<LimbPart>("LimbPart", {{"Torso", LimbPart::Torso},
                                  {"Head", LimbPart::Head},
                                  {"LeftArm", LimbPart::LeftArm},
                                  {"RightArm", LimbPart::RightArm},
                                  {"LeftLeg", LimbPart::LeftLeg},
                                  {"RightLeg", LimbPart::RightLeg}});
    r.Enum<LimbShape>("LimbShape", {{"Capsule", LimbShape::Capsule}, {"Sphere", LimbShape::Sphere}, {"Box", LimbShape::Box}});
    // Registered by name alone, with no properties or methods.
    r.Component<Limb>("Limb");
    r.Component<LimbRig>("LimbRig").Method("SetSimulated", &LimbRig::SetSimulated);
}

}  // namespace bf
