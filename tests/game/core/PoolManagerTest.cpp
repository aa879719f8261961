/*
 * Exercises the object pool from the first copy to the end of the scene, together with the
 * components that lean on it: PoolWarmer, which fills it ahead of time, and Timer, which can hand
 * an instance back. An instance goes out through Create, comes back inactive through Erase, and is
 * taken again by a later Create for the same original or template. The tests tell reuse from a new
 * copy by comparing pointers and by the number at the end of the name. Each one builds its own
 * world, so no pool carries over between them.
 */
#include "game/core/PoolManager.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "GameWorld.h"
#include "engine/core/Time.h"
#include "engine/data/Assets.h"
#include "engine/data/Template.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/LimbRig.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/animation/Model.h"
#include "game/core/PoolWarmer.h"
#include "game/core/Timer.h"

namespace bf {
namespace {

// Counts the calls of the take hook. It sits on both the parent and the child of the original, so
// a test can see that the hook reaches the whole hierarchy.
struct Counted : Behaviour, IPool {
    int taken = 0;
    void OnTakeFromPool() override { ++taken; }
};

// A live original to pool copies of, with a hook-carrying child.
SceneObject& MakeOriginal(test::World& world) {
    auto& original = world.Create("spark");
    original.AddComponent<Counted>();
    world.Create("glow", &original.GetTransform()).AddComponent<Counted>();
    return original;
}

TEST(PoolManager, NamesInstancesAndReusesTheEarliestFree) {
    test::World world(test::GameOptions());
    SceneObject& original = MakeOriginal(world);
    SceneObject* a = PoolManager::Create(&original, {1, 0, 0}, QuaternionIdentity);
    SceneObject* b = PoolManager::Create(&original, {2, 0, 0}, QuaternionIdentity);
    SceneObject* c = PoolManager::Create(&original, {3, 0, 0}, QuaternionIdentity);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->Name(), "spark1");
    EXPECT_EQ(b->Name(), "spark2");
    // The hook runs for a newly made copy too, not just for a reused one.
    EXPECT_EQ(a->GetComponent<Counted>()->taken, 1);
    EXPECT_EQ(a->FindAllInChildren<Counted>().size(), 2u);

    // Both a and c are now free while b stays in use. The next Create must pick a, the first one
    // made, although c was returned last.
    PoolManager::Erase(a);
    PoolManager::Erase(c);
    EXPECT_FALSE(a->ActiveSelf());
    SceneObject* again = PoolManager::Create(&original, {5, 6, 7}, Euler(0, 90, 0));
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_EQ(again->GetTransform().Position(), Vector3(5, 6, 7));
    EXPECT_TRUE(QuatEquals(again->GetTransform().Rotation(), Euler(0, 90, 0)));
    // One call for each time it was handed out, on the child as well as on the root.
    EXPECT_EQ(again->GetComponent<Counted>()->taken, 2);
    EXPECT_EQ(again->GetTransform().Child(0)->GetComponent<Counted>()->taken, 2);
}

// Spares are made inactive, up to the count asked for, and handed out before anything new is made.
TEST(PoolManager, SparesWaitInactiveAndAreHandedOutFirst) {
    test::World world(test::GameOptions());
    const Template spark("spark", "spark.template.json", {{"name", "spark"}});
    // Each successful call makes one instance. Two calls reach the limit of 2, so the third makes
    // nothing and returns false, as does a null template.
    EXPECT_TRUE(PoolManager::MakeSpare(&spark, 2));
    EXPECT_TRUE(PoolManager::MakeSpare(&spark, 2));
    EXPECT_FALSE(PoolManager::MakeSpare(&spark, 2));
    EXPECT_FALSE(PoolManager::MakeSpare(nullptr, 2));
    const auto* list = PoolManager::Instance()->InstancesOf(&spark);
    ASSERT_TRUE(list && list->size() == 2u);
    for (const auto& r : *list) EXPECT_FALSE(r->ActiveSelf());
    EXPECT_EQ((*list)[1]->Name(), "spark2");
    SceneObject* first = PoolManager::Create(&spark, {1, 0, 0});
    SceneObject* second = PoolManager::Create(&spark, {2, 0, 0});
    EXPECT_EQ(first, (*list)[0].Get());
    EXPECT_EQ(second, (*list)[1].Get());
    EXPECT_TRUE(second->ActiveSelf());
    // Both spares are in use by now, so this call has to make a third instance.
    PoolManager::Create(&spark, {3, 0, 0});
    EXPECT_EQ(PoolManager::Instance()->InstanceCount(), 3u);
    // The limit counts instances that are handed out as well as those waiting: three exist, so a
    // limit of 3 leaves no room.
    EXPECT_FALSE(PoolManager::MakeSpare(&spark, 3));
}

TEST(PoolWarmer, MakesItsCountsAFewAFrameThenRests) {
    test::World world(test::GameOptions());
    const Template spark("spark", "spark.template.json", {{"name", "spark"}});
    const Template mark("mark", "mark.template.json", {{"name", "mark"}});
    auto& warmer = world.Create("warmer").AddComponent<PoolWarmer>();
    warmer.templates = {&spark, &mark, &mark};
    warmer.counts = {3, 2};  // the third template has no count: left out, with a warning
    warmer.perFrame = 2;
    // Before the first instance is made there may be no pool at all, which counts as zero.
    auto made = [] {
        const PoolManager* pool = PoolManager::Instance();
        return pool ? pool->InstanceCount() : 0u;
    };
    std::vector<size_t> perFrame;
    for (int i = 0; i < 4; ++i) {
        world.Step();
        perFrame.push_back(made());
    }
    // The counts add up to 3 + 2 = 5. At two a frame the running total is 2, 4, 5, and the fourth
    // frame adds nothing.
    EXPECT_EQ(perFrame, (std::vector<size_t>{2, 4, 5, 5}));
    // The mark template is listed twice, but the second listing has no count, so just the 2 from
    // the first are made.
    EXPECT_EQ(PoolManager::Instance()->InstancesOf(&mark)->size(), 2u);
    // Once its counts are met the warmer switches itself off.
    EXPECT_FALSE(warmer.Enabled());
    EXPECT_TRUE(world.Log().Contains("3 templates but 2 counts"));
}

TEST(PoolManager, ParentedActiveInstanceIsNotFree) {
    test::World world(test::GameOptions());
    SceneObject& original = MakeOriginal(world);
    SceneObject* stuck = PoolManager::Create(&original, {}, QuaternionIdentity);
    auto& zombie = world.Create("zombie");
    stuck->GetTransform().SetParent(&zombie.GetTransform());
    zombie.SetActive(false);  // the arrow's own flag stays on
    // Free means that the instance's own active flag is off. An inactive parent hides it without
    // returning it, so the pool must make another copy here.
    EXPECT_NE(PoolManager::Create(&original, {}, QuaternionIdentity), stuck);
}

TEST(PoolManager, InstancesDestroyedBehindItsBackAreSkipped) {
    test::World world(test::GameOptions());
    SceneObject& original = MakeOriginal(world);
    SceneObject* first = PoolManager::Create(&original, {}, QuaternionIdentity);
    PoolManager::Erase(first);
    // The instance was free when it was destroyed, so the pool still has an entry for it. Create
    // must pass over that dead entry instead of handing it out.
    Destroy(first);
    world.Step(1);
    SceneObject* next = PoolManager::Create(&original, {}, QuaternionIdentity);
    ASSERT_NE(next, nullptr);
    // The numbering goes on from the destroyed instance; spark1 is not given out a second time.
    EXPECT_EQ(next->Name(), "spark2");
}

TEST(PoolManager, MissingTemplateLogsAnErrorAndGivesNothing) {
    test::World world(test::GameOptions());
    // The cast picks the template overload, as a bare null pointer would fit the one for scene
    // objects too.
    EXPECT_EQ(PoolManager::Create(static_cast<const Template*>(nullptr), Vector3(0)), nullptr);
    EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{"PoolManager.Create: no template given"});
}

TEST(PoolManager, EraseOfAnObjectItDidNotMakeDestroysIt) {
    test::World world(test::GameOptions());
    Ref<SceneObject> stranger(&world.Create("stranger"));
    PoolManager::Erase(stranger.Get());
    // Destruction is put off until the world steps, so the object is still there right after
    // Erase.
    EXPECT_TRUE(stranger);
    world.Step(1);
    EXPECT_FALSE(stranger);
}

TEST(PoolManager, PoolDiesWithItsScene) {
    test::World world(test::GameOptions());
    SceneObject& original = MakeOriginal(world);
    PoolManager::Create(&original, {}, QuaternionIdentity);
    // The reference turns false once the pool is destroyed, which lets the test look at it after
    // the scene has gone.
    Ref<PoolManager> pool(PoolManager::Instance());
    world.GetEngine().NewEmptyScene("Next");
    EXPECT_FALSE(pool);
}

TEST(PoolManager, PooledBloodBurstBurstsAgainWhereItIsPut) {
    test::World world(test::GameOptions());
    const Template* blood = Assets::Load<Template>("@templates/sandbox/blood_burst");
    ASSERT_NE(blood, nullptr);
    SceneObject* made = PoolManager::Create(blood, {0, 1, 2});
    ASSERT_NE(made, nullptr);
    auto* emitter = made->GetComponent<ParticleEmitter>();
    ASSERT_NE(emitter, nullptr);
    // The first round checks the instance as it was made, the second the same instance taken again
    // at another place.
    for (const Vector3 at : {Vector3(0, 1, 2), Vector3(0, 0.5f, -3)}) {
        world.Step();
        ASSERT_EQ(emitter->LiveCount(), 30);
        // Drops left over from the first round, or sent out from the old position, would be metres
        // away from the new one and fail here.
        for (const ParticleInstance& p : emitter->Instances()) EXPECT_LT(Distance(p.position, at), 0.2f);
        world.Step(66);  // 1.1 s: every drop has fallen and the timer has handed it back
        EXPECT_EQ(emitter->LiveCount(), 0);
        EXPECT_FALSE(made->ActiveSelf());
        // True in the first round alone, where z is 2. The instance is taken again there and must
        // be the same object, ready for the second round at z = -3.
        if (at.z > 0) {
            EXPECT_EQ(PoolManager::Create(blood, {0, 0.5f, -3}), made);
        }
    }
    EXPECT_TRUE(world.Log().Errors().empty());
}

TEST(Timer, ReturnedEarlyNeverFiresAndRestartsInFull) {
    test::World world(test::GameOptions({.frameTime = 0.05f}));
    auto& original = world.Create("effect");
    auto& timer = original.AddComponent<Timer>();
    timer.delay = 1;  // the original itself waits for a pool that never takes it
    SceneObject* effect = PoolManager::Create(&original, {}, QuaternionIdentity);
    auto& t = *effect->GetComponent<Timer>();
    int resets = 0, ends = 0;
    // The listeners are added after the first take, so the reset that came with it is not counted.
    // The single reset expected later belongs to the second take.
    t.OnReset.AddListener([&] { ++resets; });
    t.OnTimeLeft.AddListener([&] { ++ends; });
    // Bound by name, so the timer hands its own object back to the pool when the time is up.
    t.OnTimeLeft.Add(&t, "Timer.ReturnToPool");
    world.StepSeconds(0.5);
    // Returned after 0.5 s of its 1 s delay. The next full second would take a timer that kept
    // counting well past its end.
    PoolManager::Erase(effect);
    world.StepSeconds(1.0);
    EXPECT_EQ(ends, 0);

    EXPECT_EQ(PoolManager::Create(&original, {}, QuaternionIdentity), effect);
    EXPECT_EQ(resets, 1);
    // Had the timer resumed with the 0.5 s already spent, it would have fired by now. It starts
    // from nothing, so it fires between 0.9 s and 1.1 s.
    world.StepSeconds(0.9);
    EXPECT_EQ(ends, 0);
    world.StepSeconds(0.2);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(effect->ActiveSelf());  // returned itself through its binding
}

TEST(Timer, SceneTimerStartsItselfAndIgnoresReturn) {
    test::World world(test::GameOptions({.frameTime = 0.05f}));
    auto& o = world.Create("clock");
    auto& t = o.AddComponent<Timer>();
    // No pool will take this object, so the flag tells the timer to start without being taken.
    t.notCreatedFromPoolManager = true;
    t.delay = 0.2f;
    int ends = 0;
    t.OnTimeLeft.AddListener([&] { ++ends; });
    // Long enough for the 0.2 s delay to pass twice, so the single call also shows that the timer
    // doesn't repeat.
    world.StepSeconds(0.5);
    EXPECT_EQ(ends, 1);
    t.ReturnToPool();
    world.Step(1);
    EXPECT_TRUE(o.ActiveSelf());
}

// A template whose limbs are built on its model's bones: reused from the pool, an instance keeps
// its own limbs, and they follow it to where it is taken again.
TEST(PoolManager, AReusedLimbedInstanceKeepsItsOwnLimbs) {
    test::World world(test::GameOptions());
    std::string error;
    // The zombie model may not be there to load; the test is then skipped with the loader's
    // message instead of failing.
    if (!Assets::TryLoad<Model>("@models/zombie", error)) GTEST_SKIP() << error;
    const Template* limbed = Assets::Load<Template>("@templates/sandbox/limbed_zombie");
    ASSERT_NE(limbed, nullptr);
    SceneObject* a = PoolManager::Create(limbed, {0, 0, 0});
    // A second instance stays in use throughout, to show that the two rigs don't share limbs.
    SceneObject* b = PoolManager::Create(limbed, {0, 0, 3});
    ASSERT_TRUE(a && b);
    LimbRig* rigA = a->GetComponent<LimbRig>();
    ASSERT_TRUE(rigA && b->GetComponent<LimbRig>());
    ASSERT_EQ(rigA->LimbCount(), 12);
    Limb* hips = rigA->Root();
    EXPECT_NE(hips, b->GetComponent<LimbRig>()->Root());

    PoolManager::Erase(a);
    world.Step(1);
    ASSERT_EQ(PoolManager::Create(limbed, {0, 0, 8}), a);
    world.Step(2);
    // Still 12 limbs and the same root: being taken again must not build a second set.
    EXPECT_EQ(rigA->LimbCount(), 12);
    EXPECT_EQ(rigA->Root(), hips);
    // A rebuilt rig could leave two bodies on one bone, so the bodies on the hips are counted
    // directly.
    std::vector<RigidBody*> bodies;
    a->GetTransform().Find("Hips")->Owner().GetComponents(bodies);
    EXPECT_EQ(bodies.size(), 1u);
    // The limb bodies went along: a ray down where it now stands meets one of its limbs.
    RaycastHit hit;
    // The ray starts 3 above the new place at z = 8 and reaches 5 down. Limb bodies left where the
    // instance stood before, around z = 0, would be missed.
    ASSERT_TRUE(Physics::Raycast({0, 3, 8}, {0, -1, 0}, hit, 5, LayerMask::GetMask({"Corpse"})));
    EXPECT_NE(rigA->LimbOf(*hit.collider), nullptr);
    EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bf

namespace bf {

// The key must keep both halves whole where size_t is 32 bits wide (wasm32), and the hash must
// tell apart handles whose slot equals their generation (a 32-bit shift by 32 made them all 0).
TEST(PoolManager, HandleKeyAndHashKeepGenerationAndSlotApart) {
    // The pairs {1, 0} and {0, 1} differ just in which half holds the 1, and the large values fill
    // the top bits of a half. With slot and generation both 1, the key is 2^32 + 1 = 4294967297.
    const Handle cases[] = {{1, 0}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {0x10000u, 0x10000u},
                            {0xffffffffu, 1}, {1, 0xffffffffu}, {7, 0x80000000u}};
    std::set<uint64_t> keys;
    std::set<size_t> hashes;
    for (const Handle& h : cases) {
        const uint64_t key = PoolManager::HandleKey(h);
        EXPECT_EQ(uint32_t(key), h.index);
        EXPECT_EQ(uint32_t(key >> 32), h.generation);
        keys.insert(key);
        hashes.insert(PoolManager::HandleHash{}(h));
    }
    // A set drops duplicates, so a size equal to the number of cases means that no two of them
    // collided.
    EXPECT_EQ(keys.size(), std::size(cases));
    EXPECT_EQ(hashes.size(), std::size(cases));
}

}  // namespace bf
