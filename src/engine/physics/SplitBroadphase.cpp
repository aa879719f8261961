/*
 * Extends Bullet's two-tree broadphase with a third tree for quiet objects, meaning kinematic
 * rigid bodies with contact response. Quiet proxies are paired against the base's dynamic and
 * fixed trees but never against each other, which saves the search for pairs the filter would
 * refuse. The proxy's stage tells which side owns it, and the overrides branch on that. Ray, box
 * and bounds queries cover all three trees. The searches share one scratch stack, so a leaf
 * callback must not start another search on the same broadphase.
 */
#include "engine/physics/SplitBroadphase.h"

#include <new>
#include <utility>

namespace bf::physics {
namespace {

// Offers the pair of a proxy and every leaf met to the pair cache (and so to its filter).
struct Pairer : btDbvt::ICollide {
    btDbvtBroadphase& broadphase;
    btDbvtProxy& proxy;
    Pairer(btDbvtBroadphase& b, btDbvtProxy& p) : broadphase(b), proxy(p) {}
    void Process(const btDbvtNode* leaf) override {
        auto* a = static_cast<btDbvtProxy*>(leaf->data);
        btDbvtProxy* b = &proxy;
        // A proxy may meet its own leaf and must not pair with itself.
        if (a == b) return;
        // Ordering by id gives a pair one form whichever side was searching: ids 7 and 3 are
        // offered as (3, 7) both times.
        if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
        broadphase.m_paircache->addOverlappingPair(a, b);
        ++broadphase.m_newpairs;
    }
};

// Hands each leaf the ray meets to Bullet's callback. The callback's return value is dropped, so
// it cannot end the search.
struct LeafRay : btDbvt::ICollide {
    btBroadphaseRayCallback& callback;
    explicit LeafRay(btBroadphaseRayCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

struct LeafBox : btDbvt::ICollide {
    btBroadphaseAabbCallback& callback;
    explicit LeafBox(btBroadphaseAabbCallback& c) : callback(c) {}
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

}  // namespace

bool IsQuiet(const btCollisionObject& o) {
    // Must agree with PairFilter: two of these never make a pair.
    const int flags = o.getCollisionFlags();
    // A simulated body is not quiet, and neither is a kinematic one without contact response, such
    // as a trigger.
    return o.getInternalType() == btCollisionObject::CO_RIGID_BODY && (flags & btCollisionObject::CF_KINEMATIC_OBJECT) &&
           !(flags & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

void SplitBroadphase::PairWith(btDbvt& tree, btDbvtProxy& proxy) {
    Pairer pairer(*this, proxy);
    tree.collideTVNoStackAlloc(tree.m_root, proxy.leaf->volume, stack, pairer);
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                void* userPtr, int group, int mask, btDispatcher* dispatcher) {
    if (!userPtr || !IsQuiet(*static_cast<const btCollisionObject*>(userPtr))) {
        auto* proxy = static_cast<btDbvtProxy*>(
            btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher));
        // The base knows only its own trees, so overlaps with quiet objects are found here.
        PairWith(quiet, *proxy);
        return proxy;
    }
    // Allocated and constructed by hand, so destroyProxy has to run the destructor and free it
    // with the matching Bullet call.
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask);
    proxy->stage = kQuietStage;
    // Drawn from the base's counter, so ids stay unique across all three trees and Pairer's
    // ordering holds.
    proxy->m_uniqueId = ++m_gid;
    proxy->leaf = quiet.insert(btDbvtVolume::FromMM(aabbMin, aabbMax), proxy);
    PairWith(m_sets[DYNAMIC_SET], *proxy);
    PairWith(m_sets[FIXED_SET], *proxy);
    return proxy;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absProxy);
    if (proxy->stage != kQuietStage) return btDbvtBroadphase::destroyProxy(absProxy, dispatcher);
    quiet.remove(proxy->leaf);
    // Cached pairs point at the proxy, so they must go before its memory is freed.
    m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    proxy->~btDbvtProxy();
    btAlignedFree(proxy);
    m_needcleanup = true;
}

void SplitBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absProxy);
    if (proxy->stage != kQuietStage) {
        // The base pairs it within its own trees when its leaf grows or moves: then the quiet
        // tree is searched as well.
        const btDbvtNode* leafBefore = proxy->leaf;
        // A copy, because the base can overwrite the leaf's volume in place.
        const btDbvtVolume before = proxy->leaf->volume;
        btDbvtBroadphase::setAabb(absProxy, aabbMin, aabbMax, dispatcher);
        if (proxy->leaf != leafBefore || NotEqual(before, proxy->leaf->volume)) PairWith(quiet, *proxy);
        return;
    }
    // As the base moves a leaf of its dynamic set: a leaf that still holds the box stays put.
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool moved = true;
    if (Intersect(proxy->leaf->volume, box)) {
        const btVector3 delta = aabbMin - proxy->m_aabbMin;
        // The guess at further motion is half the box size times m_prediction, signed by the way
        // the lower corner moved. A box 2 wide that moved to -x gets -1 * m_prediction on x.
        btVector3 velocity((proxy->m_aabbMax - proxy->m_aabbMin) / 2 * m_prediction);
        for (int i = 0; i < 3; ++i)
            if (delta[i] < 0) velocity[i] = -velocity[i];
        // Returns false when the leaf's enlarged volume still holds the box. Otherwise the leaf is
        // refitted with the margin and the predicted motion added, so small moves later cost no
        // tree change.
        moved = quiet.update(proxy->leaf, box, velocity, gDbvtMargin);
    } else {
        // The box jumped clear of its old leaf, so it is put in at its exact size with no
        // prediction, and moved stays true.
        quiet.update(proxy->leaf, box);
    }
    // Stored even when the leaf stays put, since the next call measures its delta from these.
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    if (!moved) return;
    // Makes the base look for cached pairs that no longer overlap; the searches below only add
    // pairs.
    m_needcleanup = true;
    PairWith(m_sets[FIXED_SET], *proxy);
    PairWith(m_sets[DYNAMIC_SET], *proxy);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // The same share of rebalancing per step as the base gives its own moving set.
    quiet.optimizeIncremental(1 + quiet.m_leaves * m_dupdates / 100);
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void SplitBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
    btDbvtBroadphase::rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
    LeafRay leafRay(callback);
    // m_lambda_max is read after the base's search, so a callback that shortened the ray there
    // also narrows this one.
    quiet.rayTestInternal(quiet.m_root, rayFrom, rayTo, callback.m_rayDirectionInverse, callback.m_signs,
                          callback.m_lambda_max, aabbMin, aabbMax, stack, leafRay);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    // The base's version takes a fresh stack from the heap for every tree it searches.
    LeafBox leafBox(callback);
    const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (btDbvt* tree : {&m_sets[DYNAMIC_SET], &m_sets[FIXED_SET], &quiet})
        tree->collideTVNoStackAlloc(tree->m_root, box, stack, leafBox);
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
    if (quiet.empty()) return;
    // With its own trees empty the base reports a box at the origin. Merging would stretch the
    // bounds to it: quiet objects spanning x 10 to 12 would give 0 to 12.
    if (m_sets[DYNAMIC_SET].empty() && m_sets[FIXED_SET].empty()) {
        aabbMin = quiet.m_root->volume.Mins();
        aabbMax = quiet.m_root->volume.Maxs();
        return;
    }
    aabbMin.setMin(quiet.m_root->volume.Mins());
    aabbMax.setMax(quiet.m_root->volume.Maxs());
}

}  // namespace bf::physics
