#pragma once
// Private to the physics module: Bullet's tree broadphase with quiet bodies kept apart.
#include <btBulletCollisionCommon.h>

namespace bf::physics {

// Kinematic bodies that are no trigger ("quiet") never pair with one another (PairFilter), yet a
// crowd that gathers on one spot puts hundreds of their boxes on top of each other. In one tree,
// every limb that moves visits all the others before the filter turns them down: a cost that
// grows with the square of the crowd. Here they sit in a tree of their own that they never
// search: a quiet body that moves looks for partners only in the base's trees, and whatever else
// moves searches the quiet tree as well. Queries search all three.
bool IsQuiet(const btCollisionObject& o);

class SplitBroadphase : public btDbvtBroadphase {
public:
    SplitBroadphase() = default;
    SplitBroadphase(const SplitBroadphase&) = delete;
    SplitBroadphase& operator=(const SplitBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int group, int mask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    int QuietCount() const { return quiet.m_leaves; }

private:
    static constexpr int kQuietStage = -1;  // no stage of the base's lists
    // Pairs the proxy with what overlaps its box in the tree.
    void PairWith(btDbvt& tree, btDbvtProxy& proxy);

    btDbvt quiet;
    btAlignedObjectArray<const btDbvtNode*> stack;  // for queries, kept between them
};

}  // namespace bf::physics
