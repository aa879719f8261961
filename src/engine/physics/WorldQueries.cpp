// Ray casts and overlap tests into the caller's buffers.
#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldImpl.h"

namespace bf::physics {
namespace {

// Which colliders a query may report: layers in the mask, triggers unless told otherwise.
struct QueryFilter {
    // Bit n stands for layer n, so a mask of 5 lets layers 0 and 2 through.
    uint32_t mask;
    bool ignoreTriggers;

    // A cheap test of the whole object, made before Bullet looks at its shape. An object can carry
    // several colliders, so each hit is checked again by Accept once its collider is known.
    bool Proxy(const btBroadphaseProxy* proxy) const {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Without a user pointer there is no owner from which a collider could be found.
        if (!o->getUserPointer()) return false;
        if (ignoreTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
        return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
    }
    bool Accept(const ColliderNode* c) const {
        return c && (LayerMaskOf(c->Layer()) & mask) && !(ignoreTriggers && c->IsTrigger());
    }
    // The & 31 keeps the shift within the width of the type, since shifting by 32 or more is
    // undefined. Layer 33 would share bit 1 with layer 1.
    static uint32_t LayerMaskOf(int layer) { return 1u << (layer & 31); }
};

// For a compound shape Bullet passes the index of the child in m_triangleIndex. Without shape info
// there is no child, which -1 expresses.
int ChildOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// The length has to be the distance between from and to, because fraction is measured along that
// segment: 0.25 of a ray 40 long gives a distance of 10.
void FillHit(RaycastHit& hit, const ColliderNode& c, const btVector3& from, const btVector3& to, float fraction,
             const btVector3& normal, float length) {
    hit.collider = c.collider;
    hit.point = FromBt(from.lerp(to, fraction));
    hit.normal = Normalized(FromBt(normal));
    hit.distance = fraction * length;
    hit.rigidBody = c.collider->AttachedRigidBody();
}

// A local normal is only turned by the object's basis. Applying the full transform would add the
// object's position to a direction.
btVector3 WorldNormal(const btCollisionWorld::LocalRayResult& r, bool inWorld) {
    return inWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
}

class ClosestRay : public btCollisionWorld::RayResultCallback {
public:
    explicit ClosestRay(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Proxy(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderNode* c = WorldImpl::ColliderOf(r.m_collisionObject, ChildOf(r.m_localShapeInfo));
        // Returning the unchanged fraction leaves the ray at its current reach, so a rejected
        // collider doesn't hide what lies behind it. On a tie the first hit stays.
        if (!filter.Accept(c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        // Kept by value, as the result r belongs to Bullet and lasts only for this call.
        normal = WorldNormal(r, normalInWorldSpace);
        return r.m_hitFraction;
    }
    QueryFilter filter;
    ColliderNode* collider = nullptr;
    btVector3 normal{0, 0, 0};
};

// Collects hits straight into the caller's buffer, in the order Bullet finds them and not by
// distance. While there is room, the fraction stays at its start value and the whole ray is
// searched.
class AllRays : public btCollisionWorld::RayResultCallback {
public:
    AllRays(QueryFilter f, RaycastHit* b, int cap, const btVector3& from, const btVector3& to, float len)
        : filter(f), buffer(b), capacity(cap), rayFrom(from), rayTo(to), length(len) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Proxy(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderNode* c = WorldImpl::ColliderOf(r.m_collisionObject, ChildOf(r.m_localShapeInfo));
        if (!filter.Accept(c)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        int slot = count;
        if (count == capacity) {
            // Full: keep the closest ones.
            slot = 0;
            // Finds the farthest stored hit, the one to give up. With capacity 2, stored distances
            // 8 and 3 and a new hit at 5, slot 0 is overwritten and the buffer holds 5 and 3.
            for (int i = 1; i < count; ++i)
                if (buffer[i].distance > buffer[slot].distance) slot = i;
            if (r.m_hitFraction * length >= buffer[slot].distance) return m_closestHitFraction;
        } else {
            ++count;
        }
        FillHit(buffer[slot], *c, rayFrom, rayTo, r.m_hitFraction, WorldNormal(r, normalInWorldSpace), length);
        if (count == capacity) {
            // The farthest has to be searched again, because the hit just written may not be it:
            // replacing 8 by 2 beside a 3 leaves 3 as the limit.
            float farthest = 0;
            for (int i = 0; i < count; ++i) farthest = std::max(farthest, buffer[i].distance);
            m_closestHitFraction = farthest / length;  // nothing farther can get in any more
        }
        return m_closestHitFraction;
    }
    QueryFilter filter;
    RaycastHit* buffer;
    int capacity;
    int count = 0;
    btVector3 rayFrom, rayTo;
    float length;
};

class Overlaps : public btCollisionWorld::ContactResultCallback {
public:
    Overlaps(QueryFilter f, const btCollisionObject* q, Collider** b, int cap) : filter(f), query(q), buffer(b), capacity(cap) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Proxy(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points where the shapes are merely near each other. A positive
        // distance is a gap; zero counts as touching.
        if (cp.getDistance() > 0) return 0;
        // The pair can arrive in either order, and the child index must be taken from the same
        // side as the object found.
        const bool queryFirst = w0->getCollisionObject() == query;
        const btCollisionObject* o = queryFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderNode* c = WorldImpl::ColliderOf(o, queryFirst ? index1 : index0);
        // Once the buffer is full, further colliders are dropped whatever their distance, so a
        // count equal to the capacity may mean there were more.
        if (!filter.Accept(c) || count == capacity) return 0;
        // One collider can yield several contact points, but is reported once.
        for (int i = 0; i < count; ++i)
            if (buffer[i] == c->collider) return 0;
        buffer[count++] = c->collider;
        return 0;
    }
    QueryFilter filter;
    const btCollisionObject* query;
    Collider** buffer;
    int capacity;
    int count = 0;
};

// A ray as long as asked, but never far past everything in the world (long rays lose precision).
float UsefulLength(btDbvtBroadphase& broadphase, const Vector3& origin, float maxDistance) {
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    float reach = 0;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose the high or low side for x, y and z: i = 5 gives high x, low
        // y, high z.
        const btVector3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
        reach = std::max(reach, (corner - ToBt(origin)).length());
    }
    // The extra 1 puts the end beyond the farthest corner and keeps the length above zero, which
    // the divisions by it rely on. With that corner 49 away, a maxDistance of 1000 becomes 50,
    // while 10 stays 10.
    return std::min(maxDistance, reach + 1.0f);
}

}  // namespace

bool WorldImpl::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, uint32_t mask,
                        QueryTriggers triggers) {
    const Vector3 dir = Normalized(direction);
    // Written as a negated comparison so that NaN is refused too. On every false return hit is
    // left untouched.
    if (SqrMagnitude(dir) == 0 || !(maxDistance > 0) || mask == 0) return false;
    const float length = UsefulLength(broadphase, origin, maxDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    ClosestRay ray(QueryFilter{mask, triggers == QueryTriggers::Ignore});
    world.rayTest(from, to, ray);
    if (!ray.collider) return false;
    // The fraction refers to the shortened ray, so the distance must come from length and not from
    // maxDistance.
    FillHit(hit, *ray.collider, from, to, ray.m_closestHitFraction, ray.normal, length);
    return true;
}

int WorldImpl::RaycastAll(const Ray& r, RaycastHit* buffer, int capacity, float maxDistance, uint32_t mask,
                          QueryTriggers triggers) {
    const Vector3 dir = Normalized(r.direction);
    if (!buffer || capacity <= 0 || SqrMagnitude(dir) == 0 || !(maxDistance > 0) || mask == 0) return 0;
    const float length = UsefulLength(broadphase, r.origin, maxDistance);
    const btVector3 from = ToBt(r.origin), to = ToBt(r.origin + dir * length);
    AllRays rays(QueryFilter{mask, triggers == QueryTriggers::Ignore}, buffer, capacity, from, to, length);
    world.rayTest(from, to, rays);
    return rays.count;
}

int WorldImpl::OverlapShape(btConvexShape& shape, const btTransform& pose, Collider** buffer, int capacity, uint32_t mask,
                            QueryTriggers triggers) {
    if (!buffer || capacity <= 0 || mask == 0) return 0;
    // The query object is shared by the overlap calls and keeps pointing to the last shape, so
    // shape and pose are both set anew before each test. Two overlap queries on one world must not
    // run at the same time.
    queryObject.setCollisionShape(&shape);
    queryObject.setWorldTransform(pose);
    Overlaps overlaps(QueryFilter{mask, triggers == QueryTriggers::Ignore}, &queryObject, buffer, capacity);
    world.contactTest(&queryObject, overlaps);
    return overlaps.count;
}

int WorldImpl::OverlapSphere(const Vector3& c, float r, Collider** buffer, int capacity, uint32_t mask, QueryTriggers t) {
    if (!(r > 0)) return 0;
    querySphere.setUnscaledRadius(r);
    return OverlapShape(querySphere, ToBt(c, QuaternionIdentity), buffer, capacity, mask, t);
}

int WorldImpl::OverlapCapsule(const Vector3& p0, const Vector3& p1, float r, Collider** buffer, int capacity, uint32_t mask,
                              QueryTriggers t) {
    if (!(r > 0)) return 0;
    const Vector3 axis = p1 - p0;
    const float length = Magnitude(axis);
    // Too short an axis has no usable direction and would be divided by almost zero below; such a
    // capsule is practically a sphere.
    if (length < 1e-6f) return OverlapSphere(p0, r, buffer, capacity, mask, t);
    // Bullet's capsule height is the distance between the cap centres, without the caps: points 2
    // apart with radius 0.5 give a height of 2 and a shape 3 long.
    queryCapsule = btCapsuleShape(r, length);  // no allocation: the shape is a plain value
    // The capsule lies along Y in its own frame, so it is turned from up to the axis and centred
    // between the two points.
    const Quaternion turn = FromToRotation(Vector3Up, axis / length);
    return OverlapShape(queryCapsule, ToBt((p0 + p1) * 0.5f, turn), buffer, capacity, mask, t);
}

}  // namespace bf::physics
