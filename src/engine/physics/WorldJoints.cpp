// Joints between bodies: made when both bodies are in the world, kept while they are.
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldImpl.h"

namespace bf::physics {
namespace {

// The body's Bullet frame seen from its object (rotation and unscaled position): the scaled
// centre of mass.
btTransform CenterOfMassOffset(const BodyNode& b) {
    // With a baked scale of 2 and a centre of mass at (0, 0.5, 0) the offset is (0, 1, 0).
    return btTransform(btQuaternion::getIdentity(), ToBt(b.bakedScale * b.comLocal));
}

// Scale is left out, so frames expressed in this pose keep world lengths.
btTransform ObjectPose(const Transform& t) { return ToBt(t.Position(), t.Rotation()); }

BodyNode* InWorld(RigidBody* rb, const WorldImpl* w) {
    if (!rb || !rb->IsActiveAndEnabled()) return nullptr;
    BodyNode* n = WorldImpl::NodeOf(*rb);
    // A body that has been taken out for a rebuild gives null too, so a joint is not built on it
    // until InsertBody has put it back.
    return n && n->world == w && n->inWorld ? n : nullptr;
}

// The joint frame in world space: twist along x, swingAxis along y.
btTransform JointFrame(const ConeTwistJoint& j) {
    const Transform& t = j.GetTransform();
    Vector3 x = Normalized(t.TransformDirection(j.axis));
    // A normalized vector has squared length 1, so less than a half means the axis had no usable
    // direction.
    if (SqrMagnitude(x) < 0.5f) x = t.Right();
    Vector3 y = t.TransformDirection(j.swingAxis);
    // Removes the part of y that runs along x: for x (1, 0, 0) and a swing axis of (0.6, 0.8, 0)
    // this leaves (0, 0.8, 0), normalized to (0, 1, 0).
    y = Normalized(y - x * Dot(x, y));
    // The swing axis was zero or parallel to the twist. Up serves as the helper unless x itself is
    // nearly vertical, where the cross product would shrink towards zero.
    if (SqrMagnitude(y) < 0.5f) y = Normalized(Cross(x, std::fabs(x.y) < 0.9f ? Vector3Up : Vector3Right));
    const Vector3 z = Cross(x, y);
    // The constructor takes rows, so the three axes end up as the columns.
    const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    return btTransform(basis, ToBt(t.TransformPoint(j.anchor)));
}

}  // namespace

BodyNode* WorldImpl::NodeOf(RigidBody& rb) { return rb.node.get(); }

void WorldImpl::AddJoint(ConeTwistJoint& j) {
    if (!j.node) j.node.reset(new JointNode(j));
    JointNode& n = *j.node;
    if (n.world) return;
    n.world = this;
    n.slot = static_cast<int>(joints.size());
    joints.push_back(&n);
    BuildJoint(n);
}

void WorldImpl::RemoveJoint(ConeTwistJoint& j) {
    if (!j.node || j.node->world != this) return;
    // The node stays with the component and keeps its rest frame, so a joint that is added again
    // measures its limits from the same pose.
    Forget(*j.node);
}

void WorldImpl::RebuildJoint(ConeTwistJoint& j) {
    if (!j.node) return;
    JointNode& n = *j.node;
    // Cleared even when the joint is not in this world, so that the next build takes a new rest
    // pose wherever it happens.
    n.restTaken = false;
    if (n.world != this) return;
    DropJoint(n);
    BuildJoint(n);
}

void WorldImpl::SyncJoints() {
    // A joint whose connected body was changed after it was made (fields set after AddComponent).
    for (JointNode* n : joints) {
        RigidBody* connected = n->joint->connectedBody.Get();
        const RigidBody* built = n->b ? n->b->body : nullptr;
        if (n->constraint && connected == built) continue;
        if (!n->constraint && n->restTaken && connected == n->restConnected) continue;  // still waiting for its bodies
        DropJoint(*n);
        BuildJoint(*n);
    }
}

void WorldImpl::DropJoint(JointNode& n) {
    // The world holds a bare pointer to the constraint, so it has to be removed there before the
    // reset destroys it. The rest frame survives.
    if (n.inWorld) world.removeConstraint(n.constraint.get());
    n.inWorld = false;
    n.constraint.reset();
    n.a = n.b = nullptr;
}

void WorldImpl::DropJointsOf(BodyNode& b) {
    for (JointNode* j : joints)
        if (j->a == &b || j->b == &b) DropJoint(*j);
}

void WorldImpl::BuildJoint(JointNode& n) {
    // ExtractBody takes a constraint out of the world without destroying it; here it goes back
    // once both ends are in again.
    if (n.constraint) {
        if (!n.inWorld && n.a->inWorld && (!n.b || n.b->inWorld)) {
            world.addConstraint(n.constraint.get(), true);
            n.inWorld = true;
        }
        return;
    }
    ConeTwistJoint& j = *n.joint;
    if (!j.IsActiveAndEnabled()) return;
    BodyNode* a = InWorld(j.GetComponent<RigidBody>(), this);
    RigidBody* connected = j.connectedBody.Get();
    BodyNode* b = InWorld(connected, this);
    if (!a || (connected && !b) || a == b) return;  // waits for its bodies

    const btTransform frame = JointFrame(j);
    const btTransform inA = ObjectPose(a->body->GetTransform()).inverse() * frame;
    // The frame on the second body is remembered from the first build. A limb bent by 30 degrees
    // when its body is rebuilt therefore still has its limits measured from the original pose, not
    // from the bent one.
    if (!n.restTaken || n.restConnected != connected) {
        n.restInB = b ? ObjectPose(b->body->GetTransform()).inverse() * frame : frame;
        n.restConnected = connected;
        n.restTaken = true;
    }
    // Bullet wants frames relative to the centre of mass: with an offset of (0, 1, 0) an anchor at
    // (0, 1.5, 0) on the object becomes (0, 0.5, 0).
    const btTransform frameA = CenterOfMassOffset(*a).inverse() * inA;
    const btTransform frameB = b ? CenterOfMassOffset(*b).inverse() * n.restInB : n.restInB;
    btRigidBody& other = b ? *b->rb : btTypedConstraint::getFixedBody();
    n.constraint = std::make_unique<btConeTwistConstraint>(*a->rb, other, frameA, frameB);
    n.constraint->setLimit(j.swingLimit1 * Deg2Rad, j.swingLimit2 * Deg2Rad, j.twistLimit * Deg2Rad, kLimitSoftness,
                           kLimitBias);
    n.a = a;
    n.b = b;
    // The flag switches off collisions between the two linked bodies.
    world.addConstraint(n.constraint.get(), true);
    n.inWorld = true;
}

}  // namespace bf::physics
