// Fast movers: a body's colliders are swept from the old pose to the new one, so that what they
// pass in one step is met (triggers) or stops them (solids), however thin it is.
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldImpl.h"

namespace bf::physics {
namespace {

constexpr float kBackOff = 0.002f;  // metres left between a stopped mover and what stopped it

// Gathers what one collider of the mover meets on its way. Hits of several colliders go into the
// same list, one collector after the other.
class SweepCollector : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCollector(const PhysicsSettings& s, const BodyNode& moverBody, ColliderNode& moving, std::vector<SweepHit>& out)
        : settings(s), mover(moverBody), mine(moving), hits(out) {
        m_collisionFilterGroup = GroupOf(mine.Layer());
        m_collisionFilterMask = MaskOf(settings, mine.Layer());
        mineTrigger = mine.IsTrigger();
        moverSimulated = !mover.kinematic;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Both sides must accept each other's group, as in Bullet's own default filter.
        if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask) || !(m_collisionFilterGroup & proxy->m_collisionFilterMask))
            return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* w = static_cast<const ObjectOwner*>(o->getUserPointer());
        if (!w || w->body == &mover) return false;  // never itself
        // Triggers are met by any mover. Two solids matter only if one of them is simulated: a
        // kinematic mover passes static and other kinematic solids without a hit.
        if (mineTrigger || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return true;
        return moverSimulated || !o->isStaticOrKinematicObject();
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        ColliderNode* other = WorldImpl::ColliderOf(r.m_hitCollisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        // Returning 1 keeps the sweep at full length, so that hits beyond the first one are
        // gathered as well.
        if (!other || !settings.LayersCollide(mine.Layer(), other->Layer())) return 1;
        if (hits.size() == hits.capacity()) return 1;  // a step never allocates: the rest waits
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back(SweepHit{&mine, other, r.m_hitFraction, r.m_hitPointLocal, normal});
        return 1;
    }

private:
    const PhysicsSettings& settings;
    const BodyNode& mover;
    ColliderNode& mine;
    std::vector<SweepHit>& hits;
    bool mineTrigger = false;
    bool moverSimulated = false;
};

}  // namespace

// Records the touches met between the two poses and returns the pose the body may take: the
// target, or a point short of the first blocking solid if stopAtSolids is set.
btTransform WorldImpl::SweepMove(BodyNode& b, const btTransform& from, const btTransform& to, bool stopAtSolids, float dt) {
    const btVector3 motion = to.getOrigin() - from.getOrigin();
    const float length = motion.length();
    // The absolute value is needed because q and -q are the same rotation.
    const bool turned = std::fabs(from.getRotation().dot(to.getRotation())) < 1.0f - 1e-7f;
    if (length < 1e-5f && !turned) return to;
    // Clearing keeps the vector's capacity, which is the limit for the hits of this move.
    sweepHits.clear();
    auto sweep = [&](ColliderNode& c) {
        SweepCollector collector(settings, b, c, sweepHits);
        world.convexSweepTest(c.shape.get(), from * c.localToBody, to * c.localToBody, collector, 0);
    };
    for (ColliderNode* p : b.parts) sweep(*p);
    for (ColliderNode* t : b.triggers) sweep(*t);

    float allowed = 1;
    // Only solids whose normal faces against the motion block, so a body already in contact can
    // still move away or slide along.
    if (stopAtSolids)
        for (const SweepHit& h : sweepHits)
            if (!h.mine->IsTrigger() && !h.other->IsTrigger() && h.normal.dot(motion) < 0) allowed = std::min(allowed, h.fraction);

    const Vector3 moverVelocity = FromBt(motion) / dt;
    const size_t start = touching.size();
    for (const SweepHit& h : sweepHits) {
        // What lies behind the stopping point was never reached. The small tolerance keeps the
        // blocking hit itself and others at the same place.
        if (h.fraction > allowed + 1e-4f) continue;
        const bool trigger = h.mine->IsTrigger() || h.other->IsTrigger();
        AddTouch(h.mine, h.other, trigger, h.point, h.normal, 0, moverVelocity - VelocityOf(h.other), start);
    }
    if (allowed >= 1) return to;
    // Turns the gap from metres into a fraction: a move of 2 blocked at 0.5 ends at 0.499. The
    // lower bound of zero prevents a step backwards from the start.
    const float f = std::max(0.0f, allowed - kBackOff / std::max(length, 1e-6f));
    btTransform out;
    out.setOrigin(from.getOrigin().lerp(to.getOrigin(), f));
    out.setRotation(from.getRotation().slerp(to.getRotation(), f));
    return out;
}

// Needs the poses stored before the step and the new ones after it. The returned pose is unused,
// so this adds touches and moves no body.
void WorldImpl::SweepContinuous(float dt) {
    for (BodyNode* n : simulated) {
        if (!n->continuous || !n->rb->isActive()) continue;
        SweepMove(*n, n->preStepPose, n->rb->getWorldTransform(), false, dt);
    }
}

}  // namespace bf::physics
