// The broadphase that keeps kinematic bodies in a tree of their own, against Bullet's own on the
// same scene: the same pairs, found without visiting the kinematic crowd's own overlaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/SplitBroadphase.h"

namespace bf::physics {
namespace {

// Bullet's rule in small: kinematic and static things pair only through triggers.
struct CountingFilter : btOverlapFilterCallback {
    mutable long calls = 0;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        ++calls;
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!o0->isStaticOrKinematicObject() || !o1->isStaticOrKinematicObject()) return true;
        return (o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
};

enum class Kind { Kinematic, Simulated, StaticTrigger, StaticBox, KinematicTrigger };

struct Scene {
    explicit Scene(std::unique_ptr<btBroadphaseInterface> bp) : broadphase(std::move(bp)) {
        broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);
    }
    ~Scene() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    btCollisionObject& Add(Kind kind, const btVector3& at) {
        auto o = kind == Kind::Kinematic || kind == Kind::Simulated
                     ? std::unique_ptr<btCollisionObject>(new btRigidBody(1, nullptr, &sphere))
                     : std::make_unique<btCollisionObject>();
        o->setCollisionShape(&sphere);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setUserIndex(static_cast<int>(objects.size()));
        int flags = 0;
        if (kind == Kind::Kinematic || kind == Kind::KinematicTrigger) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        if (kind == Kind::StaticTrigger || kind == Kind::StaticBox) flags = btCollisionObject::CF_STATIC_OBJECT;
        if (kind == Kind::StaticTrigger || kind == Kind::KinematicTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        o->forceActivationState(kind == Kind::StaticTrigger || kind == Kind::StaticBox ? ISLAND_SLEEPING
                                                                                      : DISABLE_DEACTIVATION);
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
        return *objects.back();
    }

    void Move(int i, const btVector3& to) {
        objects[static_cast<size_t>(i)]->setWorldTransform(btTransform(btQuaternion::getIdentity(), to));
    }

    // Pairs whose boxes overlap now: every one of these must be in the cache.
    std::set<std::pair<int, int>> TouchingPairs() {
        std::set<std::pair<int, int>> pairs;
        btBroadphasePairArray& array = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < array.size(); ++i) {
            btBroadphaseProxy* a = array[i].m_pProxy0;
            btBroadphaseProxy* b = array[i].m_pProxy1;
            if (!TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax)) continue;
            const int ia = static_cast<const btCollisionObject*>(a->m_clientObject)->getUserIndex();
            const int ib = static_cast<const btCollisionObject*>(b->m_clientObject)->getUserIndex();
            pairs.emplace(std::min(ia, ib), std::max(ia, ib));
        }
        return pairs;
    }

    CountingFilter filter;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btCollisionWorld world{&dispatcher, broadphase.get(), &config};
    btSphereShape sphere{0.5f};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

// A crowd of kinematic bodies that walks onto one spot, through a static trigger and a static
// box, past a simulated body that sleeps and one that walks across; a kinematic trigger rides along.
void Play(Scene& s, const std::function<void(int)>& afterStep) {
    constexpr int kCrowd = 60;
    for (int i = 0; i < kCrowd; ++i) s.Add(Kind::Kinematic, btVector3(0, 0, -10.0f + 0.3f * static_cast<float>(i)));
    const int resting = static_cast<int>(s.objects.size());
    s.Add(Kind::Simulated, btVector3(0, 0, 4)).forceActivationState(ISLAND_SLEEPING);
    const int walker = resting + 1;
    s.Add(Kind::Simulated, btVector3(-6, 0, 0));
    s.Add(Kind::StaticTrigger, btVector3(0, 0, 2));
    s.Add(Kind::StaticBox, btVector3(0, 0, 6));
    const int rider = static_cast<int>(s.objects.size());
    s.Add(Kind::KinematicTrigger, btVector3(0, 0, -10));
    for (int step = 0; step < 120; ++step) {
        const float t = static_cast<float>(step) / 119.0f;
        for (int i = 0; i < kCrowd; ++i) {
            const float start = -10.0f + 0.3f * static_cast<float>(i);
            const float sway = 0.2f * std::sin(static_cast<float>(step + i));
            s.Move(i, btVector3(sway, 0, start + (5.0f - start) * t));
        }
        s.Move(walker, btVector3(-6.0f + 12.0f * t, 0, 3));
        s.Move(rider, s.objects[0]->getWorldTransform().getOrigin() + btVector3(0, 0.6f, 0));
        s.world.performDiscreteCollisionDetection();
        afterStep(step);
    }
}

TEST(SplitBroadphaseTest, FindsThePairsBulletFindsWithoutTheCrowdsOwnOverlaps) {
    Scene plain(std::make_unique<btDbvtBroadphase>());
    Scene split(std::make_unique<SplitBroadphase>());
    std::vector<std::set<std::pair<int, int>>> expected;
    Play(plain, [&](int) { expected.push_back(plain.TouchingPairs()); });
    Play(split, [&](int step) {
        if (::testing::Test::HasFailure()) return;
        EXPECT_EQ(split.TouchingPairs(), expected[static_cast<size_t>(step)]) << "step " << step;
    });
    EXPECT_EQ(static_cast<SplitBroadphase&>(*split.broadphase).QuietCount(), 60);
    EXPECT_FALSE(expected.back().empty());
    // Gathered on one spot, the crowd makes Bullet's tree offer every pair of it to the filter.
    EXPECT_GT(plain.filter.calls, 60L * 59 / 2 * 10);
    EXPECT_LT(split.filter.calls * 5, plain.filter.calls);
}

TEST(SplitBroadphaseTest, QueriesAndBoundsReachQuietBodies) {
    Scene s(std::make_unique<SplitBroadphase>());
    s.Add(Kind::Kinematic, btVector3(0, 0, 40));
    s.world.updateAabbs();
    btVector3 lo, hi;
    s.broadphase->getBroadphaseAabb(lo, hi);
    EXPECT_GT(hi.z(), 40.0f);
    EXPECT_LT(lo.z(), 40.0f);

    btCollisionWorld::ClosestRayResultCallback ray(btVector3(0, 0, 0), btVector3(0, 0, 100));
    s.world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
    ASSERT_TRUE(ray.hasHit());
    EXPECT_NEAR(ray.m_hitPointWorld.z(), 39.5f, 1e-3f);

    struct Boxes : btBroadphaseAabbCallback {
        int seen = 0;
        bool process(const btBroadphaseProxy*) override { return ++seen, true; }
    } boxes;
    s.broadphase->aabbTest(btVector3(-1, -1, 39), btVector3(1, 1, 41), boxes);
    EXPECT_EQ(boxes.seen, 1);
    s.Add(Kind::Simulated, btVector3(0, 0, -40));
    s.broadphase->getBroadphaseAabb(lo, hi);
    EXPECT_GT(hi.z(), 40.0f);
    EXPECT_LT(lo.z(), -40.0f);
}

}  // namespace
}  // namespace bf::physics
