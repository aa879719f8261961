/*
 * Holds a body's settings in def and its Bullet object in a node made on first need. Setters
 * change def first and then call Changed, which informs the world only if the body is in one.
 * Forces and velocities go straight to the Bullet body and wake it, while MovePosition and
 * MoveRotation leave a target in the node for the world to use. OnEnable and OnDisable add the
 * body to its scene's world and take it out.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletNodes.h"
#include "engine/physics/WorldImpl.h"

namespace bf {
namespace {
// Keeps mass above zero, because Bullet takes a mass of zero to mean a body that cannot move.
constexpr float kMinMass = 1e-4f;  // kilograms

RigidBodyDef Sanitized(RigidBodyDef d) {
    d.mass = std::max(d.mass, kMinMass);
    d.drag = std::max(d.drag, 0.0f);
    d.angularDrag = std::max(d.angularDrag, 0.0f);
    return d;
}
}  // namespace

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() = default;

// Creates the node on first use, so velocities and forces can be given to a body that has not
// joined a world yet.
physics::BodyNode& RigidBody::Node() {
    if (!node) node.reset(new physics::BodyNode(*this));
    return *node;
}

// Outside a world there is nothing to update and the new values simply wait in def.
void RigidBody::Changed(bool reshape) {
    if (node && node->world) node->world->BodyChanged(*this, reshape);
}

void RigidBody::Configure(const RigidBodyDef& d) {
    def = Sanitized(d);
    Changed();
}

void RigidBody::SetMass(float kilograms) {
    def.mass = std::max(kilograms, kMinMass);
    Changed();
}

void RigidBody::SetDrag(float value) {
    def.drag = std::max(value, 0.0f);
    Changed();
}

void RigidBody::SetAngularDrag(float value) {
    def.angularDrag = std::max(value, 0.0f);
    Changed();
}

void RigidBody::SetUseGravity(bool value) {
    // Setting the same value again returns early and spares the world an update.
    if (def.useGravity == value) return;
    def.useGravity = value;
    Changed();
}

void RigidBody::SetKinematic(bool value) {
    if (def.isKinematic == value) return;
    def.isKinematic = value;
    Changed();
}

void RigidBody::SetCollisionDetectionMode(CollisionDetection mode) {
    if (def.collisionDetection == mode) return;
    def.collisionDetection = mode;
    Changed();
}

Vector3 RigidBody::CenterOfMass() const {
    if (explicitCenterOfMass) return centerOfMass;
    // Without an explicit centre the answer comes from the node; before a node exists it is the
    // object's origin.
    return node ? node->comLocal : Vector3(0);
}

void RigidBody::SetCenterOfMass(const Vector3& local) {
    centerOfMass = local;
    // A separate flag is needed because (0, 0, 0) is a valid explicit centre.
    explicitCenterOfMass = true;
    Changed(true);
}

void RigidBody::ResetCenterOfMass() {
    explicitCenterOfMass = false;
    Changed(true);
}

Vector3 RigidBody::WorldCenterOfMass() const { return GetTransform().TransformPoint(CenterOfMass()); }

Vector3 RigidBody::Velocity() const { return node ? physics::FromBt(node->rb->getLinearVelocity()) : Vector3(0); }

void RigidBody::SetVelocity(const Vector3& v) {
    btRigidBody& rb = *Node().rb;
    rb.setLinearVelocity(physics::ToBt(v));
    // Bullet does not move a sleeping body, so without waking it the new velocity would have no
    // effect.
    rb.activate(true);
}

Vector3 RigidBody::AngularVelocity() const {
    return node ? physics::FromBt(node->rb->getAngularVelocity()) : Vector3(0);
}

void RigidBody::SetAngularVelocity(const Vector3& v) {
    btRigidBody& rb = *Node().rb;
    rb.setAngularVelocity(physics::ToBt(v));
    rb.activate(true);
}

void RigidBody::ApplyForce(const Vector3& v, ForceMode mode) {
    // Kinematic bodies follow their transform, so forces on them are ignored before a node is even
    // made.
    if (def.isKinematic) return;
    btRigidBody& rb = *Node().rb;
    const btVector3 f = physics::ToBt(v);
    switch (mode) {
        case ForceMode::Force: rb.applyCentralForce(f); break;
        // Bullet divides force by mass, so multiplying first cancels it: 2 m/s² on a 5 kg body
        // becomes 10 N and still gives 2 m/s².
        case ForceMode::Acceleration: rb.applyCentralForce(f * def.mass); break;
        case ForceMode::Impulse: rb.applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + f); break;
    }
    rb.activate(true);
}

void RigidBody::ApplyForceAt(const Vector3& v, const Vector3& worldPoint, ForceMode mode) {
    if (def.isKinematic) return;
    btRigidBody& rb = *Node().rb;
    const btVector3 f = physics::ToBt(v);
    // Bullet wants the point as a world-space offset from the centre of mass. An offset of zero
    // gives a push without spin.
    const btVector3 rel = physics::ToBt(worldPoint) - rb.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: rb.applyForce(f, rel); break;
        case ForceMode::Acceleration: rb.applyForce(f * def.mass, rel); break;
        case ForceMode::Impulse: rb.applyImpulse(f, rel); break;
        // Unlike in ApplyForce this cannot just add to the velocity, since an off-centre push must
        // also turn the body. Scaling by mass makes the linear change equal v.
        case ForceMode::VelocityChange: rb.applyImpulse(f * def.mass, rel); break;
    }
    rb.activate(true);
}

void RigidBody::ApplyTorque(const Vector3& v, ForceMode mode) {
    if (def.isKinematic) return;
    btRigidBody& rb = *Node().rb;
    const btVector3 t = physics::ToBt(v);
    // Bullet keeps only the inverse inertia, so it is inverted back. Torque equal to inertia times
    // t then yields an angular acceleration of t, whatever the body's mass and shape.
    const btMatrix3x3 inertia = rb.getInvInertiaTensorWorld().inverse();
    switch (mode) {
        case ForceMode::Force: rb.applyTorque(t); break;
        case ForceMode::Acceleration: rb.applyTorque(inertia * t); break;
        case ForceMode::Impulse: rb.applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + t); break;
    }
    rb.activate(true);
}

void RigidBody::MovePosition(const Vector3& position) {
    // With no world there is no step to carry out the move, so the transform is set at once.
    if (!node || !node->world) {
        GetTransform().SetPosition(position);
        return;
    }
    // Only the target is recorded; a second call before the step replaces the first.
    node->movePosition = true;
    node->targetPosition = position;
}

void RigidBody::MoveRotation(const Quaternion& rotation) {
    if (!node || !node->world) {
        GetTransform().SetRotation(rotation);
        return;
    }
    node->moveRotation = true;
    node->targetRotation = Normalized(rotation);
}

bool RigidBody::IsSleeping() const { return node && node->rb->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::Sleep() {
    if (def.isKinematic) return;
    btRigidBody& rb = *Node().rb;
    // Cleared so that the body does not resume its old motion when it wakes.
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
    if (def.isKinematic || !node) return;
    node->rb->activate(true);
}

void RigidBody::OnEnable() {
    if (auto* w = physics::WorldFor(*this)) w->AddBody(*this);
}

void RigidBody::OnDisable() {
    // Uses the world stored in the node, so the body leaves the world it actually joined.
    if (node && node->world) node->world->RemoveBody(*this);
}

void RigidBody::OnLayerChanged() { Changed(); }

}  // namespace bf
