// How colliders, bodies and joints join and leave a world, and how a body is built from its parts.
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldImpl.h"

namespace bf::physics {
namespace {

// Friction averages, bounciness keeps the livelier side: a bouncy ball bounces on a dull floor.
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // This is the geometric mean: 0.9 against 0.4 gives 0.6, and a frictionless side makes the
    // whole contact frictionless.
    return std::sqrt(a->getFriction() * b->getFriction());
}
btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    // A ball of 0.8 on a floor of 0.1 bounces with 0.8.
    return std::max(a->getRestitution(), b->getRestitution());
}

// Removes in constant time by moving the last item into the gap, so the list's order is not kept.
// An item whose slot does not point back at itself is left alone, which makes a second removal
// harmless.
template <class T>
void SwapRemove(std::vector<T*>& list, T& item) {
    const int i = item.slot;
    if (i < 0 || i >= static_cast<int>(list.size()) || list[static_cast<size_t>(i)] != &item) return;
    list[static_cast<size_t>(i)] = list.back();
    list[static_cast<size_t>(i)]->slot = i;
    list.pop_back();
    // Has to come last: when the item is itself the last one, the lines above have just written
    // its old slot back.
    item.slot = -1;
}

// Keeps the order of what remains, unlike SwapRemove, and does nothing when the value is absent.
template <class T>
void EraseValue(std::vector<T>& list, const T& value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

bool NearIdentity(const btTransform& t) {
    // Allows an offset of up to 1e-6 and a turn of about 0.16 degrees. The absolute value is there
    // because a quaternion and its negative are the same rotation.
    return t.getOrigin().length2() < 1e-12f && std::fabs(t.getRotation().getW()) > 1.0f - 1e-6f;
}

}  // namespace

// The layer wraps at 32, so 33 gives the bit of layer 1. The shift is done unsigned so that layer
// 31 can use the top bit.
int GroupOf(int layer) { return static_cast<int>(1u << (layer & 31)); }
int MaskOf(const PhysicsSettings& s, int layer) { return static_cast<int>(s.collisionMatrix[static_cast<size_t>(layer & 31)]); }

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Both sides have to accept the other's group; one refusal is enough to drop the pair.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    // Everything needed sits in the objects themselves: the user index is the owning body's id
    // (-1 for static colliders), so that this runs without touching anything else.
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const int body0 = o0->getUserIndex(), body1 = o1->getUserIndex();
    if (body0 >= 0 && body0 == body1) return false;  // parts and triggers of one body
    if (!o0->isStaticOrKinematicObject() || !o1->isStaticOrKinematicObject()) return true;
    // Kinematic crowds never pair with each other or with the ground, unless a trigger is
    // involved and something moves.
    const bool trigger = (o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // At least one side must belong to a body: a static trigger and a static solid do not pair,
    // while a static trigger and a kinematic body do.
    return trigger && (body0 >= 0 || body1 >= 0);
}

WorldImpl::WorldImpl(const PhysicsSettings& s) : settings(s) {
    // These two callbacks are globals of Bullet, so they apply to every Bullet world in the
    // process, not just this one.
    gCalculateCombinedFrictionCallback = &CombineFriction;
    gCalculateCombinedRestitutionCallback = &CombineRestitution;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBt(settings.gravity));
    // Bullet then refreshes the boxes of active objects only. A sleeping static object costs
    // nothing in a step, but its box has to be updated explicitly when it moves.
    world.setForceUpdateAllAabbs(false);
    // Ragdoll chains sag past their limits with the default solver; twice the passes and a firmer
    // joint correction keep them within a few degrees.
    world.getSolverInfo().m_numIterations = kSolverIterations;
    world.getSolverInfo().m_erp = kJointErp;
    queryObject.setCollisionShape(&querySphere);
    // Starting sizes, not limits: they spare the lists from growing in the middle of a step.
    touching.reserve(1024);
    touchedBefore.reserve(1024);
    touchedScratch.reserve(1024);
    enters.reserve(256);
    receivers.reserve(32);
    writeBack.reserve(256);
    simulated.reserve(256);
    movedKinematic.reserve(64);
    bodies.reserve(512);
    statics.reserve(1024);
    joints.reserve(512);  // a ragdoll's limbs join when a spare zombie is handed out
    sweepHits.reserve(256);
    nodeScratch.reserve(32);
}

WorldImpl::~WorldImpl() {
    // Components may outlive the world (objects kept for the next scene): cut every link.
    for (JointNode* j : joints) {
        // Constraints go first because they refer to the rigid bodies removed below.
        if (j->inWorld) world.removeConstraint(j->constraint.get());
        j->constraint.reset();
        j->inWorld = false;
        j->a = j->b = nullptr;
        j->world = nullptr;
        j->slot = -1;
    }
    for (BodyNode* b : bodies) {
        ExtractBody(*b);
        for (ColliderNode* p : b->parts) p->body = nullptr, p->childIndex = -1, p->world = nullptr;
        for (ColliderNode* t : b->triggers) t->body = nullptr, t->world = nullptr;
        b->parts.clear();
        b->triggers.clear();
        // The compound only points at shapes that the collider nodes hold, so it is emptied before
        // those nodes can go their own way. Taking the last child each time means no other child
        // has to move.
        if (b->compound)
            while (b->compound->getNumChildShapes() > 0) b->compound->removeChildShapeByIndex(b->compound->getNumChildShapes() - 1);
        // Without this the rigid body could keep pointing at a collider's shape after that
        // collider is gone.
        b->rb->setCollisionShape(&b->empty);
        b->world = nullptr;
        b->slot = -1;
    }
    for (ColliderNode* c : statics) {
        if (c->objectInWorld) world.removeCollisionObject(c->object.get());
        c->objectInWorld = false;
        // With no world set, a later RemoveCollider on the surviving component returns at once and
        // does not reach into the destroyed world.
        c->world = nullptr;
        c->slot = -1;
    }
}

ColliderNode& WorldImpl::EnsureNode(Collider& c) {
    // The node is made on first use and then kept, so leaving and joining again reuses it.
    if (!c.node) c.node.reset(new ColliderNode(c));
    return *c.node;
}

BodyNode& WorldImpl::EnsureNode(RigidBody& b) { return b.Node(); }

ColliderNode* WorldImpl::ColliderOf(const btCollisionObject* o, int childIndex) {
    auto* w = static_cast<const ObjectOwner*>(o->getUserPointer());
    if (!w) return nullptr;
    // Static colliders and trigger followers have a Bullet object of their own and name their
    // collider directly. A body's object stands for several and is resolved through its parts.
    if (w->collider) return w->collider;
    if (!w->body || w->body->parts.empty()) return nullptr;
    // Bullet reports -1 for a shape that is no compound; such a body has a single part, number 0.
    // For a compound the child index is the position in parts, as RebuildBody lays them out.
    const size_t i = childIndex >= 0 ? static_cast<size_t>(childIndex) : 0;
    return i < w->body->parts.size() ? w->body->parts[i] : nullptr;
}

// ---- colliders

void WorldImpl::AddCollider(Collider& c) {
    ColliderNode& n = EnsureNode(c);
    // Already being in a world, this one or another, makes the call a no-op.
    if (n.world) return;
    n.world = this;
    AttachCollider(n);
}

void WorldImpl::RemoveCollider(Collider& c) {
    if (!c.node || c.node->world != this) return;
    ColliderNode& n = *c.node;
    DetachCollider(n);
    // Without this, a collider that is removed and then added while still touching something would
    // get no new event.
    ForgetTouches(n.id);
    n.world = nullptr;
}

void WorldImpl::ColliderChanged(Collider& c) {
    if (!c.node || c.node->world != this) return;
    ColliderNode& n = *c.node;
    n.shapeDirty = true;
    // Detached before the shape is renewed, so the world no longer uses the old one when
    // AttachCollider calls EnsureShape. The touches are kept, so a contact that goes on is not
    // reported as new.
    DetachCollider(n);
    AttachCollider(n);
}

void WorldImpl::AttachCollider(ColliderNode& n) {
    n.EnsureShape();
    RigidBody* rb = NearestLiveBody(*n.collider);
    // A live body that has not joined this world yet does not count. The collider becomes static
    // for now, and AddBody claims it when the body joins.
    BodyNode* b = rb && rb->node && rb->node->world == this ? rb->node.get() : nullptr;
    if (!b) return AddStatic(n);
    n.body = b;
    if (n.IsTrigger()) {
        b->triggers.push_back(&n);
        // For a body that is out of the world nothing more is needed here, since InsertBody adds
        // the followers of all its triggers.
        if (b->inWorld) {
            n.localToBody = b->PoseFromTransform().inverse() * n.WorldPose();
            AddFollower(n);
        }
    } else {
        b->parts.push_back(&n);
        // A solid part changes the shape, the centre of mass and the inertia, so the whole body is
        // rebuilt; a trigger changes none of these.
        RebuildBody(*b);
    }
}

void WorldImpl::DetachCollider(ColliderNode& n) {
    BodyNode* b = n.body;
    if (!b) return RemoveStatic(n);
    n.body = nullptr;
    if (n.objectInWorld) RemoveFollower(n);
    // The list is picked by what the collider is now, which need not be what it was when it was
    // attached.
    auto& list = n.IsTrigger() ? b->triggers : b->parts;
    if (std::find(list.begin(), list.end(), &n) == list.end()) {
        // It changed kind while attached: it sits in the other list.
        EraseValue(b->triggers, &n);
        EraseValue(b->parts, &n);
        n.childIndex = -1;
        RebuildBody(*b);
        return;
    }
    EraseValue(list, &n);
    if (!n.IsTrigger()) {
        n.childIndex = -1;
        RebuildBody(*b);
    }
}

void WorldImpl::AddStatic(ColliderNode& n) {
    if (!n.object) {
        n.object = std::make_unique<btCollisionObject>();
        n.object->setUserPointer(&n.owner);
    }
    // The object may have served as a body's follower before, so the link to the body and the user
    // index are both reset.
    n.owner.body = nullptr;
    n.object->setUserIndex(-1);
    btCollisionObject& o = *n.object;
    o.setCollisionShape(n.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (n.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setFriction(n.collider->Friction());
    o.setRestitution(n.collider->Bounciness());
    // Shape, flags and pose are set before the object is added, because Bullet works out its box
    // and broadphase entry at that moment.
    o.setWorldTransform(n.WorldPose());
    // Asleep, as Bullet keeps static bodies: its box is updated only when it moves, and the
    // broadphase keeps it in its set of things that stay put.
    o.forceActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(&o, GroupOf(n.Layer()), MaskOf(settings, n.Layer()));
    n.objectInWorld = true;
    // Remembers which state of the transform this pose was taken from, so that a later move shows
    // as a different count.
    n.seenChange = n.collider->GetTransform().ChangeCount();
    n.slot = static_cast<int>(statics.size());
    statics.push_back(&n);
}

void WorldImpl::RemoveStatic(ColliderNode& n) {
    if (n.objectInWorld) world.removeCollisionObject(n.object.get());
    n.objectInWorld = false;
    SwapRemove(statics, n);
}

void WorldImpl::AddFollower(ColliderNode& n) {
    if (!n.object) {
        n.object = std::make_unique<btCollisionObject>();
        n.object->setUserPointer(&n.owner);
    }
    n.owner.body = n.body;
    // Sharing the body's index lets PairFilter turn down pairs between a trigger and the body that
    // carries it.
    n.object->setUserIndex(n.body->rb->getUserIndex());
    btCollisionObject& o = *n.object;
    o.setCollisionShape(n.shape.get());
    o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Follows the body's current Bullet pose, not the transform's, so the trigger lines up with
    // the solid parts.
    o.setWorldTransform(n.body->rb->getWorldTransform() * n.localToBody);
    // Kept awake because only active objects have their boxes refreshed in a step, and a follower
    // moves with its body.
    o.forceActivationState(DISABLE_DEACTIVATION);
    // A trigger is filtered by its own layer and does not share in the union its body uses.
    world.addCollisionObject(&o, GroupOf(n.Layer()), MaskOf(settings, n.Layer()));
    n.objectInWorld = true;
}

void WorldImpl::RemoveFollower(ColliderNode& n) {
    if (n.objectInWorld) world.removeCollisionObject(n.object.get());
    n.objectInWorld = false;
    n.owner.body = nullptr;
}

void WorldImpl::ForgetTouches(uint32_t id) {
    // Either half of the key can hold the id. Removing entries keeps the rest in order, as the
    // binary search in FindEnters requires.
    auto has = [id](uint64_t key) { return static_cast<uint32_t>(key >> 32) == id || static_cast<uint32_t>(key) == id; };
    touchedBefore.erase(std::remove_if(touchedBefore.begin(), touchedBefore.end(), has), touchedBefore.end());
}

// ---- bodies

RigidBody* NearestLiveBody(const Component& c) {
    // The search starts at the component's own object and goes up. A disabled body is passed over,
    // so its colliders belong to the next live one above.
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        for (const auto& comp : t->Owner().Components()) {
            auto* rb = dynamic_cast<RigidBody*>(comp.get());
            if (rb && rb->IsActiveAndEnabled()) return rb;
        }
    }
    return nullptr;
}

void WorldImpl::AddBody(RigidBody& body) {
    BodyNode& n = EnsureNode(body);
    if (n.world) return;
    n.world = this;
    n.slot = static_cast<int>(bodies.size());
    bodies.push_back(&n);
    // Colliders below it that have no nearer body become its parts.
    colliderScratch.clear();
    body.Owner().FindAllInChildren<Collider>(colliderScratch);
    for (Collider* c : colliderScratch) {
        // Colliders not yet in this world are skipped; they find the body themselves when
        // AddCollider runs.
        if (!c->node || c->node->world != this || c->node->body == &n) continue;
        // A nested body that is nearer keeps its own colliders.
        if (NearestLiveBody(*c) != &body) continue;
        ColliderNode& cn = *c->node;
        // Takes it from the statics or from a body further up, which is rebuilt without it. The
        // new body is rebuilt just once, after all its colliders are in.
        DetachCollider(cn);
        cn.body = &n;
        (cn.IsTrigger() ? n.triggers : n.parts).push_back(&cn);
    }
    RebuildBody(n);
}

void WorldImpl::RemoveBody(RigidBody& body) {
    if (!body.node || body.node->world != this) return;
    BodyNode& n = *body.node;
    ExtractBody(n);
    DropJointsOf(n);
    // Copied out first because the node's own lists are emptied before the colliders are attached
    // elsewhere.
    nodeScratch.clear();
    for (ColliderNode* p : n.parts) nodeScratch.push_back(p);
    for (ColliderNode* t : n.triggers) nodeScratch.push_back(t);
    n.parts.clear();
    n.triggers.clear();
    if (n.compound)
        while (n.compound->getNumChildShapes() > 0) n.compound->removeChildShapeByIndex(n.compound->getNumChildShapes() - 1);
    n.rb->setCollisionShape(&n.empty);
    SwapRemove(bodies, n);
    // Cleared before the loop below: AttachCollider accepts only a body whose node is in this
    // world, so the colliders cannot return to this one even if its component still counts as
    // live.
    n.world = nullptr;
    // Its colliders go to the next body up, or stay where they are as static ones.
    for (size_t i = 0; i < nodeScratch.size(); ++i) {
        ColliderNode& c = *nodeScratch[i];
        c.body = nullptr;
        c.childIndex = -1;
        if (c.objectInWorld) RemoveFollower(c);
        AttachCollider(c);
    }
}

void WorldImpl::BodyChanged(RigidBody& body, bool reshape) {
    if (!body.node || body.node->world != this) return;
    BodyNode& n = *body.node;
    if (reshape) return RebuildBody(n);
    // Bullet reads the filter bits and the static or kinematic flags when a body is added, so the
    // new settings are applied while it is out. Joints keep their constraints and return with
    // InsertBody.
    ExtractBody(n);
    ApplyDynamics(n);
    InsertBody(n);
}

void WorldImpl::RebuildBody(BodyNode& n) {
    ExtractBody(n);
    // Joint frames are relative to the centre of mass and the baked scale, which may both change
    // here, so the constraints are dropped for good and InsertBody has them built anew.
    DropJointsOf(n);
    n.transform = &n.body->GetTransform();
    const Transform& t = *n.transform;
    n.bakedScale = t.LossyScale();
    n.scaleProbe = ScaleProbe(t.LocalToWorld());
    n.uniformChain = UniformScaleChain(t);
    for (ColliderNode* p : n.parts) p->EnsureShape();
    if (n.body->explicitCenterOfMass) {
        n.comLocal = n.body->centerOfMass;
    } else {
        Vector3 sum(0);
        float volume = 0;
        for (ColliderNode* p : n.parts) {
            // The floor gives a part without volume a tiny weight, so the division below cannot be
            // by zero when there are parts.
            const float v = std::max(p->scaled.Volume(), 1e-12f);
            // The parts' centres are weighted by volume in the object's own space: volumes 3 and 1
            // at heights 0 and 2 give a centre of mass at 0.5.
            sum += v * t.InverseTransformPoint(FromBt(p->WorldPose().getOrigin()));
            volume += v;
        }
        n.comLocal = volume > 0 ? sum / volume : Vector3(0);
    }
    // The body's Bullet frame sits at the centre of mass, so comLocal has to be settled before
    // this pose is taken, and the parts are then placed relative to it.
    const btTransform pose = n.PoseFromTransform();
    const btTransform inverse = pose.inverse();
    btCollisionShape* shape = &n.empty;
    // A single part that sits exactly on the body's frame is used directly, which saves the detour
    // through a compound. A part off to one side still needs one to carry its offset.
    if (n.parts.size() == 1 && NearIdentity(inverse * n.parts[0]->WorldPose())) {
        shape = n.parts[0]->shape.get();
        n.parts[0]->childIndex = -1;
        n.parts[0]->localToBody = btTransform::getIdentity();
    } else if (!n.parts.empty()) {
        // The first argument turns off the compound's own tree over its children.
        if (!n.compound) n.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(n.parts.size()));
        while (n.compound->getNumChildShapes() > 0) n.compound->removeChildShapeByIndex(n.compound->getNumChildShapes() - 1);
        for (size_t i = 0; i < n.parts.size(); ++i) {
            ColliderNode& p = *n.parts[i];
            p.localToBody = inverse * p.WorldPose();
            // Child order and parts order are the same here; ColliderOf relies on that to turn a
            // contact's child index into a collider.
            p.childIndex = static_cast<int>(i);
            n.compound->addChildShape(p.localToBody, p.shape.get());
        }
        shape = n.compound.get();
    }
    for (ColliderNode* p : n.parts) p->seenChange = p->collider->GetTransform().ChangeCount();
    for (ColliderNode* tr : n.triggers) {
        tr->EnsureShape();
        tr->localToBody = inverse * tr->WorldPose();
    }
    n.rb->setCollisionShape(shape);
    n.rb->setWorldTransform(pose);
    // The interpolation pose is set as well, so Bullet does not blend from where the body was
    // before the rebuild.
    n.rb->setInterpolationWorldTransform(pose);
    n.seenChange = t.ChangeCount();
    n.depth = HierarchyDepth(t);
    // Runs after the shape is set, because the inertia is worked out from it, and before the
    // insertion, which uses the filter bits.
    ApplyDynamics(n);
    InsertBody(n);
}

void WorldImpl::ApplyDynamics(BodyNode& n) {
    const RigidBodyDef& d = n.body->def;
    btRigidBody& rb = *n.rb;
    n.kinematic = d.isKinematic;
    n.continuous = d.collisionDetection == CollisionDetection::Continuous;
    n.gravity = d.useGravity;
    const bool hasShape = rb.getCollisionShape() != &n.empty;
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (d.isKinematic) {
        // Zero mass makes Bullet mark the body static. The flags were read before this and are
        // written back below, so it ends up kinematic and not static.
        rb.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Frozen where it is until its transform moves it.
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (hasShape) rb.getCollisionShape()->calculateLocalInertia(d.mass, inertia);
        else inertia.setValue(0.1f * d.mass, 0.1f * d.mass, 0.1f * d.mass);  // a small ball
        rb.setMassProps(d.mass, inertia);
    }
    rb.setCollisionFlags(flags);
    rb.updateInertiaTensor();
    // The world's gravity no longer overwrites the body's, neither on insertion nor when the
    // world's value changes, so each body can have it on or off.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(d.useGravity && !d.isKinematic ? world.getGravity() : btVector3(0, 0, 0));
    // Bullet scales velocity by (1 - damping) to the power of the time step, so this form gives a
    // decay of exp(-drag * time). A drag of 1 becomes about 0.632, which leaves 37 percent of the
    // speed after one second.
    rb.setDamping(1.0f - std::exp(-d.drag), 1.0f - std::exp(-d.angularDrag));

    float friction = 0, bounce = 0, thinnest = Infinity;
    for (ColliderNode* p : n.parts) {
        friction += p->collider->Friction();
        bounce = std::max(bounce, p->collider->Bounciness());
        thinnest = std::min(thinnest, p->scaled.Thinnest());
    }
    // Friction is the plain mean of the parts, 0.2 and 0.6 giving 0.4, whereas bounciness takes
    // the largest.
    rb.setFriction(n.parts.empty() ? 0.6f : friction / static_cast<float>(n.parts.size()));
    rb.setRestitution(bounce);
    if (d.collisionDetection == CollisionDetection::Continuous && !d.isKinematic && !n.parts.empty()) {
        // Sized by the thinnest part: at 0.2 the sweep starts once a step moves the body more than
        // 0.1, with a sphere of radius 0.16. A threshold of zero switches it off.
        rb.setCcdMotionThreshold(0.5f * thinnest);
        rb.setCcdSweptSphereRadius(0.8f * thinnest);
    } else {
        rb.setCcdMotionThreshold(0);
        rb.setCcdSweptSphereRadius(0);
    }
    // One filter for the whole body: the union of its parts' layers.
    n.layerGroup = 0;
    n.layerMask = 0;
    // The union can let through pairs in which just one part's layer collides, so CollectManifolds
    // checks the layers of the two colliders again.
    for (ColliderNode* p : n.parts) {
        n.layerGroup |= GroupOf(p->Layer());
        n.layerMask |= MaskOf(settings, p->Layer());
    }
    // A body without parts would otherwise have no bits at all, so it takes the layer of its own
    // object.
    if (n.parts.empty()) {
        const int layer = n.body->Owner().Layer();
        n.layerGroup = GroupOf(layer);
        n.layerMask = MaskOf(settings, layer);
    }
}

void WorldImpl::InsertBody(BodyNode& n) {
    if (n.inWorld) return;
    world.addRigidBody(n.rb.get(), n.layerGroup, n.layerMask);
    if (n.kinematic) {
        // A kinematic body is moved from outside and must not fall asleep, or its box would stop
        // being refreshed.
        n.rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        n.rb->forceActivationState(ACTIVE_TAG);
        n.rb->activate(true);
        n.simSlot = static_cast<int>(simulated.size());
        simulated.push_back(&n);
    }
    // Set before the joints are visited, because BuildJoint accepts only bodies that are in the
    // world.
    n.inWorld = true;
    for (ColliderNode* t : n.triggers) AddFollower(*t);
    // All joints are offered, not just this body's, since one that still waits has no link to its
    // bodies yet. Those already in the world, or still short of a body, return early.
    for (JointNode* j : joints) BuildJoint(*j);
}

void WorldImpl::ExtractBody(BodyNode& n) {
    if (!n.inWorld) return;
    // Constraints leave before the body they refer to, but they are not destroyed: BuildJoint puts
    // the same ones back when the body returns.
    for (JointNode* j : joints) {
        if (j->inWorld && (j->a == &n || j->b == &n)) {
            world.removeConstraint(j->constraint.get());
            j->inWorld = false;
        }
    }
    world.removeRigidBody(n.rb.get());
    for (ColliderNode* t : n.triggers) RemoveFollower(*t);
    if (n.simSlot >= 0) {
        // The same swap with the last entry as in SwapRemove, on the second index simSlot. It is
        // reset afterwards, as the body may itself be the last.
        simulated[static_cast<size_t>(n.simSlot)] = simulated.back();
        simulated[static_cast<size_t>(n.simSlot)]->simSlot = n.simSlot;
        simulated.pop_back();
        n.simSlot = -1;
    }
    n.inWorld = false;
}

void WorldImpl::RefilterAll() {
    for (ColliderNode* c : statics) {
        if (!c->objectInWorld) continue;
        // Group and mask are fixed when an object is added, so a new collision matrix takes effect
        // only through removing and adding again.
        world.removeCollisionObject(c->object.get());
        world.addCollisionObject(c->object.get(), GroupOf(c->Layer()), MaskOf(settings, c->Layer()));
    }
    for (BodyNode* b : bodies) {
        ExtractBody(*b);
        // Recomputes the union of layers from the changed settings; InsertBody then adds the
        // triggers again with their new masks as well.
        ApplyDynamics(*b);
        InsertBody(*b);
    }
}

void WorldImpl::SetLayersCollide(int a, int b, bool collide) {
    settings.SetLayersCollide(a, b, collide);
    RefilterAll();
}

void WorldImpl::SetGravity(const Vector3& g) {
    settings.gravity = g;
    world.setGravity(ToBt(g));
    for (BodyNode* b : bodies) {
        // Bodies ignore the world's gravity by flag, so the new value is handed to each one that
        // uses it.
        if (b->gravity && !b->kinematic) b->rb->setGravity(ToBt(g));
        // A sleeping body would otherwise hang where it rests although gravity has changed.
        b->rb->activate(true);
    }
}

// ---- components dying without leaving (never touches scene objects)

void WorldImpl::Forget(ColliderNode& n) {
    if (n.objectInWorld) world.removeCollisionObject(n.object.get());
    n.objectInWorld = false;
    if (BodyNode* b = n.body) {
        // The body is taken out while its shape is edited. It is not rebuilt, since that would
        // read transforms, so mass, inertia and centre of mass keep their last values.
        ExtractBody(*b);
        EraseValue(b->triggers, &n);
        if (std::find(b->parts.begin(), b->parts.end(), &n) != b->parts.end()) {
            EraseValue(b->parts, &n);
            if (b->compound) b->compound->removeChildShape(n.shape.get());
            if (b->rb->getCollisionShape() == n.shape.get()) b->rb->setCollisionShape(&b->empty);
            for (size_t i = 0; i < b->parts.size(); ++i) b->parts[i]->childIndex = b->compound ? static_cast<int>(i) : -1;
        }
        InsertBody(*b);
        n.body = nullptr;
    } else {
        SwapRemove(statics, n);
    }
    // Entries with this id would otherwise stay among the touches of the last step after the
    // collider is gone.
    ForgetTouches(n.id);
    n.world = nullptr;
}

void WorldImpl::Forget(BodyNode& n) {
    ExtractBody(n);
    DropJointsOf(n);
    // Unlike RemoveBody, this does not look for another body for the colliders, as that search
    // walks the scene's objects. They are left without a world, so AddCollider can take them
    // again.
    for (ColliderNode* p : n.parts) p->body = nullptr, p->world = nullptr;
    for (ColliderNode* t : n.triggers) t->body = nullptr, t->world = nullptr;
    n.parts.clear();
    n.triggers.clear();
    n.rb->setCollisionShape(&n.empty);
    SwapRemove(bodies, n);
    n.world = nullptr;
}

void WorldImpl::Forget(JointNode& n) {
    // The world is made to let go of the constraint before the reset on the next line destroys it.
    if (n.inWorld) world.removeConstraint(n.constraint.get());
    n.constraint.reset();
    n.inWorld = false;
    SwapRemove(joints, n);
    n.world = nullptr;
}

// ---- a scene's members

void WorldImpl::Adopt(Scene& scene) {
    // Bodies join first, then colliders, then joints. A collider so finds its body already here
    // and need not start out as a static one, and a joint meets bodies that already have their
    // parts. Components that are in a world already are passed over by the Add methods.
    scene.ForEachObject([this](SceneObject& o) {
        for (const auto& c : o.Components())
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->IsActiveAndEnabled()) AddBody(*rb);
    });
    scene.ForEachObject([this](SceneObject& o) {
        for (const auto& c : o.Components())
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->IsActiveAndEnabled()) AddCollider(*col);
    });
    scene.ForEachObject([this](SceneObject& o) {
        for (const auto& c : o.Components())
            if (auto* j = dynamic_cast<ConeTwistJoint*>(c.get()); j && j->IsActiveAndEnabled()) AddJoint(*j);
    });
}

}  // namespace bf::physics
