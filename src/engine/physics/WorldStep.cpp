// One physics step: scene poses into Bullet, the step, poses back, then the begun contacts.
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldImpl.h"

namespace bf::physics {
namespace {

// Where the body's Bullet frame is when its object stands at position/rotation.
btTransform PoseAt(const BodyNode& b, const Vector3& position, const Quaternion& rotation) {
    return ToBt(position + rotation * (b.bakedScale * b.comLocal), rotation);
}

}  // namespace

void WorldImpl::Step(float dt) {
    if (!(dt > 0)) return;
    touching.clear();
    SyncJoints();
    SyncStatics();
    SyncBodies(dt);
    world.stepSimulation(dt, 0);
    SweepContinuous(dt);
    CollectManifolds();
    CorrectFlight(dt);
    WriteBack();
    FindEnters();
    Dispatch();
}

void WorldImpl::SyncStatics() {
    for (size_t i = 0; i < statics.size(); ++i) {
        ColliderNode& n = *statics[i];
        const Transform& t = n.collider->GetTransform();
        if (t.ChangeCount() == n.seenChange) continue;
        n.seenChange = t.ChangeCount();
        if (t.LossyScale() != n.bakedScale) {
            // A new shape: take the object out so that no pair keeps the old one.
            world.removeCollisionObject(n.object.get());
            n.BuildShape();
            n.object->setWorldTransform(n.WorldPose());
            world.addCollisionObject(n.object.get(), GroupOf(n.Layer()), MaskOf(settings, n.Layer()));
            continue;
        }
        n.object->setWorldTransform(n.WorldPose());
        world.updateSingleAabb(n.object.get());
    }
}

void WorldImpl::SyncFollowers(BodyNode& b, bool updateBoxes) {
    const btTransform& pose = b.rb->getWorldTransform();
    for (ColliderNode* t : b.triggers) {
        t->object->setWorldTransform(pose * t->localToBody);
        // Before a step Bullet updates the boxes of moving things itself.
        if (updateBoxes) world.updateSingleAabb(t->object.get());
    }
}

void WorldImpl::SyncBodies(float dt) {
    movedKinematic.clear();
    // Scales rarely change: while none did, only bodies under a non-uniform scale need the probe.
    const bool scalesChanged = Transform::ScaleEpoch() != seenScaleEpoch;
    seenScaleEpoch = Transform::ScaleEpoch();
    const size_t count = bodies.size();
    for (size_t i = 0; i < count; ++i) {
        // The nodes, their Bullet bodies and transforms lie apart in memory: ask for them early.
        if (i + 16 < count) __builtin_prefetch(bodies[i + 16]);
        if (i + 8 < count) {
            const BodyNode& ahead = *bodies[i + 8];
            __builtin_prefetch(ahead.rb.get());
            __builtin_prefetch(ahead.transform);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead.transform) + 64);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead.transform) + 128);
        }
        BodyNode& n = *bodies[i];
        if (!n.inWorld) continue;
        btRigidBody& rb = *n.rb;
        const Transform& t = *n.transform;
        const bool move = n.movePosition || n.moveRotation;
        // Kinematic bodies follow their transform every step (whether it changed or not costs as
        // much to find out as to follow); simulated ones only when code moved them.
        const bool follow = n.kinematic || t.ChangeCount() != n.seenChange;
        if (follow) {
            const Matrix4& m = t.LocalToWorld();
            if (scalesChanged) n.uniformChain = UniformScaleChain(t);
            if ((scalesChanged || !n.uniformChain) && ScaleMoved(ScaleProbe(m), n.scaleProbe)) {
                RebuildBody(n);
            } else {
                // Most bodies have their centre of mass at the object's origin.
                const Vector3 origin = n.comLocal == Vector3(0) ? Vector3(m[3]) : Vector3(m * Vector4(n.comLocal, 1));
                const btTransform pose = ToBt(origin, t.Rotation());
                rb.setWorldTransform(pose);
                if (!n.kinematic) {
                    // Placed by code: a teleport, not a motion.
                    n.seenChange = t.ChangeCount();
                    rb.setInterpolationWorldTransform(pose);
                    rb.activate(true);
                }
                if (n.compound && rb.getCollisionShape() == n.compound.get()) SyncParts(n, pose);
            }
            if (!move && !n.triggers.empty()) SyncFollowers(n, false);
        }
        if (move) {
            const btTransform from = rb.getWorldTransform();
            const Vector3 position = n.movePosition ? n.targetPosition : t.Position();
            const Quaternion rotation = n.moveRotation ? n.targetRotation : t.Rotation();
            const btTransform to = SweepMove(n, from, PoseAt(n, position, rotation), !n.kinematic, dt);
            rb.setWorldTransform(to);
            if (!n.kinematic) {
                rb.setInterpolationWorldTransform(to);
                rb.activate(true);
            } else {
                movedKinematic.push_back(&n);
            }
            n.moved = true;
            n.movePosition = n.moveRotation = false;
            if (!n.triggers.empty()) SyncFollowers(n, false);
        }
    }
    for (BodyNode* n : simulated) {
        n->preStepPose = n->rb->getWorldTransform();
        n->preStepVelocity = n->rb->getLinearVelocity();
    }
}

// Parts on child objects that moved on their own, relative to their body.
void WorldImpl::SyncParts(BodyNode& n, const btTransform& pose) {
    const btTransform inverse = pose.inverse();
    for (ColliderNode* p : n.parts) {
        const Transform& pt = p->collider->GetTransform();
        if (&pt == n.transform || p->childIndex < 0 || pt.ChangeCount() == p->seenChange) continue;
        p->seenChange = pt.ChangeCount();
        p->localToBody = inverse * p->WorldPose();
        n.compound->updateChildTransform(p->childIndex, p->localToBody);
    }
}

// Bullet integrates x += (v + g dt) dt, which drops a thrown body g dt t / 2 below its parabola
// (10 cm after a second). Bodies in free flight get the missing half step back, so that their
// path is the ballistic one; bodies touching something or held by joints are left to the solver.
void WorldImpl::CorrectFlight(float dt) {
    for (BodyNode* n : simulated) {
        const bool wasInContact = n->inContact;
        n->inContact = false;
        if (wasInContact || !n->gravity) continue;
        btRigidBody& rb = *n->rb;
        if (!rb.isActive() || rb.getHitFraction() < 1 || rb.getNumConstraintRefs() > 0) continue;
        btTransform pose = rb.getWorldTransform();
        pose.setOrigin(pose.getOrigin() - rb.getGravity() * (0.5f * dt * dt));
        rb.setWorldTransform(pose);
        rb.setInterpolationWorldTransform(pose);
    }
}

void WorldImpl::WriteBack() {
    writeBack.clear();
    for (BodyNode* n : simulated) {
        if (!n->rb->isActive() && !n->moved) continue;
        n->depth = HierarchyDepth(*n->transform);
        writeBack.push_back(n);
    }
    for (BodyNode* n : movedKinematic) {
        n->depth = HierarchyDepth(*n->transform);
        writeBack.push_back(n);
    }
    // Parents first: a child's world pose is set after its parent's has moved.
    std::sort(writeBack.begin(), writeBack.end(), [](const BodyNode* a, const BodyNode* b) { return a->depth < b->depth; });
    for (BodyNode* n : writeBack) {
        const btTransform& pose = n->rb->getWorldTransform();
        const Quaternion rotation = FromBt(pose.getRotation());
        const Vector3 position = FromBt(pose.getOrigin()) - rotation * (n->bakedScale * n->comLocal);
        n->transform->SetPositionAndRotation(position, rotation);
        if (!n->triggers.empty() && !n->kinematic && !(pose == n->preStepPose)) SyncFollowers(*n, true);
    }
    // Writing a parent moves its children's transforms too: that is no teleport, for sleeping
    // bodies neither.
    for (BodyNode* n : simulated) {
        n->seenChange = n->transform->ChangeCount();
        if (n->rb->getCollisionShape() == n->compound.get())
            for (ColliderNode* p : n->parts) p->seenChange = p->collider->GetTransform().ChangeCount();
        n->moved = false;
    }
    for (BodyNode* n : movedKinematic) {
        n->seenChange = n->transform->ChangeCount();
        n->moved = false;
    }
}

}  // namespace bf::physics
