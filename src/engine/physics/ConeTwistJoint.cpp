/*
 * Adds the joint to its physics world when enabled, removes it when disabled, and has the world
 * remake it on Rebuild.
 */
#include "engine/physics/ConeTwistJoint.h"

#include "engine/physics/BulletNodes.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldImpl.h"

namespace bf {

ConeTwistJoint::ConeTwistJoint() = default;
ConeTwistJoint::~ConeTwistJoint() = default;

void ConeTwistJoint::Rebuild() {
    // Outside a world there is nothing to remake; only the stored rest pose is marked as not
    // taken.
    if (node && node->world) node->world->RebuildJoint(*this);
    else if (node) node->restTaken = false;
}

void ConeTwistJoint::OnEnable() {
    if (auto* w = physics::WorldFor(*this)) w->AddJoint(*this);
}

void ConeTwistJoint::OnDisable() {
    if (node && node->world) node->world->RemoveJoint(*this);
}

}  // namespace bf
