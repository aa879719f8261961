#pragma once
// A rigid body: the colliders on its object and on children without a body of their own move with
// it. Simulated bodies write their pose to the transform after each physics step; kinematic bodies
// follow their transform every step (and push simulated bodies). Moving the transform of a
// simulated body from code places the body there.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace bf {

namespace physics {
struct BodyNode;
struct BodyNodeDeleter {
    void operator()(BodyNode* node) const;
};
class WorldImpl;
}  // namespace physics

enum class ForceMode {
    Force,           // newtons, over the next step
    Acceleration,    // metres per second squared, over the next step, whatever the mass
    Impulse,         // newton seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

enum class CollisionDetection {
    Discrete,    // contacts where the body is at each step
    Continuous,  // the body's motion is swept: fast movers do not pass through thin things
};

struct RigidBodyDef {
    float mass = 1;                // kilograms
    float drag = 0;                // per second: speed decays by e^(-drag t)
    float angularDrag = 0.05f;     // per second
    bool useGravity = true;
    bool isKinematic = false;
    CollisionDetection collisionDetection = CollisionDetection::Discrete;
};

class RigidBody : public Behaviour {
public:
    RigidBody();
    ~RigidBody() override;

    void Configure(const RigidBodyDef& def);

    float Mass() const { return def.mass; }
    void SetMass(float kilograms);
    float Drag() const { return def.drag; }
    void SetDrag(float value);
    float AngularDrag() const { return def.angularDrag; }
    void SetAngularDrag(float value);
    bool UseGravity() const { return def.useGravity; }
    void SetUseGravity(bool value);
    bool IsKinematic() const { return def.isKinematic; }
    // Keeps the pose: a body switched to simulated falls from where it is; one switched to
    // kinematic freezes there and then follows its transform.
    void SetKinematic(bool value);
    CollisionDetection CollisionDetectionMode() const { return def.collisionDetection; }
    void SetCollisionDetectionMode(CollisionDetection mode);

    // The centre of mass in the object's local space. Until set it is the middle of the colliders.
    Vector3 CenterOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass() const;

    Vector3 Velocity() const;
    void SetVelocity(const Vector3& metresPerSecond);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& radiansPerSecond);

    void ApplyForce(const Vector3& v, ForceMode mode = ForceMode::Force);
    void ApplyForceAt(const Vector3& v, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    void ApplyTorque(const Vector3& v, ForceMode mode = ForceMode::Force);

    // Moves the body to the pose in the next physics step, sweeping its colliders along the way:
    // a simulated body stops at the first solid thing it meets; triggers report what it passes.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override;

private:
    friend class physics::WorldImpl;
    friend struct physics::BodyNode;
    physics::BodyNode& Node();
    void Changed(bool reshape = false);  // reshape: the centre of mass moved

    RigidBodyDef def;
    Vector3 centerOfMass{0};
    bool explicitCenterOfMass = false;
    std::unique_ptr<physics::BodyNode, physics::BodyNodeDeleter> node;
};

}  // namespace bf
