/*
 * Exercises the static queue Enemy::deadZombies, which keeps two corpses lying and hands the
 * oldest back to the pool when a third zombie dies. Zombies and arrows are copies that PoolManager
 * makes from live originals, so a corpse that goes back is only switched off and can be spawned
 * again. The queue outlives each test's world, so destroying the zombies has to empty it or the
 * next test would start with leftovers.
 */
#include <gtest/gtest.h>

#include "../core/GameWorld.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/PoolManager.h"
#include "game/player/Arrow.h"
#include "game/missions/GoalBase.h"
#include "game/ui/EndScreen.h"
#include "game/zombies/Enemy.h"

namespace bf {
namespace {

// Bare zombies (a body and a head) pooled from a live original, and arrows pooled the same way.
struct Corpses {
    test::World world{test::GameOptions()};
    SceneObject* zombie = nullptr;
    SceneObject* arrow = nullptr;
    EndScreen* end = nullptr;
    Corpses() {
        end = &world.Create("end").AddComponent<EndScreen>();
        zombie = &world.Create("zombie");
        SceneObject& head = world.Create("head", &zombie->GetTransform());
        head.AddComponent<SphereCollider>();
        Enemy& e = zombie->AddComponent<Enemy>();
        // Each copy must end up with its own head here, because the tests hit, and stick arrows
        // into, one zombie at a time.
        e.headCollider = head.GetComponent<SphereCollider>();
        arrow = &world.Create("arrow");
        arrow->AddComponent<Arrow>();
    }
    Enemy& Spawn() { return *PoolManager::Create(zombie, {0, 0, 5}, QuaternionIdentity)->GetComponent<Enemy>(); }
    SceneObject& ShootInto(Enemy& e) {
        SceneObject* a = PoolManager::Create(arrow, {}, QuaternionIdentity);
        // Hanging the arrow under the head is what ties it to this zombie, so that it leaves
        // together with the corpse.
        a->GetTransform().SetParent(e.headCollider->GetTransform().Parent() ? &e.headCollider->GetTransform() : nullptr);
        return *a;
    }
};

TEST(CorpseQueue, TheThirdDeathReturnsTheFirstCorpseWithItsArrows) {
    Corpses c;
    Enemy& first = c.Spawn();
    Enemy& second = c.Spawn();
    Enemy& third = c.Spawn();
    c.world.Step();
    SceneObject& arrow1 = c.ShootInto(first);
    SceneObject& arrow2 = c.ShootInto(first);
    SceneObject& arrowInSecond = c.ShootInto(second);
    first.AddDamage(first.headCollider.Get());
    second.Kill();  // a death by script counts for the queue too
    EXPECT_TRUE(first.Owner().ActiveSelf());
    third.AddDamage(third.headCollider.Get());
    EXPECT_FALSE(first.Owner().ActiveSelf());
    EXPECT_FALSE(arrow1.ActiveSelf());
    EXPECT_FALSE(arrow2.ActiveSelf());
    EXPECT_TRUE(arrowInSecond.ActiveSelf());
    EXPECT_TRUE(second.Owner().ActiveSelf());
    EXPECT_EQ(Enemy::deadZombies.size(), 2u);
    // Two kills from three deaths: the head hits on the first and third count, the Kill() of the
    // second does not.
    EXPECT_EQ(c.end->killCount, 2);
    // The pool hands the first corpse out again, alive.
    Enemy& reused = c.Spawn();
    EXPECT_EQ(&reused, &first);
    EXPECT_EQ(reused.CurrentPhase(), EnemyPhase::First);
    EXPECT_TRUE(reused.IsAlive());
}

TEST(CorpseQueue, AZombieIsQueuedOnce) {
    Corpses c;
    Enemy& e = c.Spawn();
    c.world.Step();
    e.AddDamage(e.headCollider.Get());
    e.Kill();
    EXPECT_EQ(Enemy::deadZombies.size(), 1u);
}

TEST(CorpseQueue, EmptiedWhenAZombieIsDestroyed) {
    {
        // The inner scope destroys the world and its zombie while the static queue lives on to be
        // checked.
        Corpses c;
        Enemy& e = c.Spawn();
        c.world.Step();
        e.Kill();
        ASSERT_EQ(Enemy::deadZombies.size(), 1u);
    }
    EXPECT_TRUE(Enemy::deadZombies.empty());
}

}  // namespace
}  // namespace bf
