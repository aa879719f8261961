#pragma once
// A ball joint with a cone of swing and a limited twist, between the body on this object and a
// connected body (or the world when there is none). Ragdolls chain their limbs with these. The pose
// when the joint is made is its rest pose.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace bf {

class RigidBody;
namespace physics {
struct JointNode;
struct JointNodeDeleter {
    void operator()(JointNode* node) const;
};
class WorldImpl;
}  // namespace physics

class ConeTwistJoint : public Behaviour {
public:
    ConeTwistJoint();
    ~ConeTwistJoint() override;

    Ref<RigidBody> connectedBody;
    Vector3 anchor{0, 0, 0};     // in this object's local space
    Vector3 axis{1, 0, 0};       // twist axis, local
    Vector3 swingAxis{0, 1, 0};  // local, across the twist axis
    float swingLimit1 = 45;      // degrees the twist axis may swing towards swingAxis
    float swingLimit2 = 45;      // degrees it may swing about swingAxis
    float twistLimit = 20;       // degrees either way about the twist axis

    // Remakes the joint after its fields changed, at the current pose.
    void Rebuild();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics::WorldImpl;
    std::unique_ptr<physics::JointNode, physics::JointNodeDeleter> node;
};

}  // namespace bf
