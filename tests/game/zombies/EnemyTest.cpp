/*
 * Hits complete zombies on chosen bones and reads back what each blow did to health, phase, state,
 * crystals, blood and kill count. A blow goes through AddDamage, which refuses it on an armored
 * part, otherwise takes health by body part and changes the state. A lethal blow turns phase First
 * into Second for a zombie that can stand up again, and into Dead for others; Kill() goes straight
 * to Dead unless the zombie is immortal. Most tests share ZombieScene, whose mission objects and
 * target must exist before a zombie is built and stepped.
 */
#include "game/zombies/Enemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "ZombieWorld.h"
#include "engine/data/Template.h"
#include "game/core/PoolManager.h"
#include "game/missions/Item.h"
#include "game/missions/GoalKills.h"
#include "game/missions/Inventory.h"
#include "game/missions/Xp.h"
#include "game/ui/EndScreen.h"
#include "game/zombies/AttackState.h"
#include "game/zombies/DeadState.h"
#include "game/zombies/FlinchState.h"
#include "game/zombies/LimpState.h"
#include "game/zombies/ToPlayerState.h"
#include "game/zombies/WakeUpState.h"

namespace bf {
namespace {

// Goes by the dynamic type of the current state. A null state gives false, so a zombie without a
// state is in none of them.
template <class S>
bool In(const Enemy& e) {
    return dynamic_cast<S*>(e.CurrentState()) != nullptr;
}

// A scene with the mission's singletons, ground and a target dummy at the origin.
struct ZombieScene {
    test::World world{test::GameOptions()};
    Xp* xp = nullptr;
    EndScreen* end = nullptr;
    Inventory* inventory = nullptr;
    GoalBase* goal = nullptr;
    test::TargetDummy* dummy = nullptr;
    // The pool is asked for instances by template pointer, so the counts below work only while
    // these are the same Template objects that the zombies and Xp spawn from.
    const Template* blood = Assets::Load<Template>("@templates/zombies/blood_burst");
    const Template* crystal = Assets::Load<Template>("@templates/missions/xp_crystal");
    // Owns the items whose raw addresses go into equippedItems. The unique_ptr keeps an address
    // valid when the vector grows.
    std::vector<std::unique_ptr<Item>> items;

    ZombieScene() {
        SceneObject& mission = world.Create("mission");
        xp = &mission.AddComponent<Xp>();
        xp->XpCrystal = crystal;
        xp->timeToCollect = 1000;  // the crystals stay where they were thrown, to be counted
        end = &mission.AddComponent<EndScreen>();
        inventory = &mission.AddComponent<Inventory>();
        goal = &mission.AddComponent<GoalKills>();
        test::BuildGround(world);
        dummy = &test::BuildTarget(world);
    }
    // Equips an arrow that brings these effects.
    void Own(std::vector<ItemEffect> effects) {
        // A second call replaces the equipped arrow, while the earlier item stays alive in the
        // list.
        items.push_back(std::make_unique<Item>());
        items.back()->effects = std::move(effects);
        inventory->equippedItems[static_cast<size_t>(Item::ItemSubType::Arrow)] = items.back().get();
    }
    // Counts every pooled crystal, active or not. Without a pool, or before the first crystal, the
    // answer is 0.
    int Crystals() const {
        const auto* list = PoolManager::Instance() ? PoolManager::Instance()->InstancesOf(crystal) : nullptr;
        return list ? static_cast<int>(list->size()) : 0;
    }
    Enemy& Zombie(const test::ZombieOptions& o = {}) {
        return test::BuildZombie(world, o);
    }
    // Unlike Crystals(), this counts only active instances, so a burst that was switched off again
    // no longer shows.
    size_t Bloods() const {
        const auto* list = PoolManager::Instance() ? PoolManager::Instance()->InstancesOf(blood) : nullptr;
        size_t active = 0;
        if (list)
            for (const auto& r : *list) active += r && r->ActiveSelf() ? 1 : 0;
        return active;
    }
    Collider* Part(Enemy& e, std::string_view bone) { return test::BoneCollider(e.GetTransform(), bone); }
};

TEST(Enemy, ArmorStopsEverything) {
    ZombieScene s;
    // Fire would betray a hit that got past the armor: a burning zombie gives a crystal about
    // every 0.75 s, so about two would appear in the 2 s stepped below.
    s.Own({ItemEffect::Fire});
    Enemy& helmeted = s.Zombie({.armor = {DamageType::Head}});
    s.world.Step();
    EnemyState* before = helmeted.CurrentState();
    EXPECT_FALSE(helmeted.AddDamage(s.Part(helmeted, "Head"), {0, 0, 30}));
    EXPECT_EQ(helmeted.CurrentHealth(), 3);
    EXPECT_EQ(s.Bloods(), 0u);
    EXPECT_EQ(s.Crystals(), 0);
    EXPECT_EQ(helmeted.CurrentState(), before);
    // Not even set burning: no fire crystals come.
    s.world.StepSeconds(2);
    EXPECT_EQ(s.Crystals(), 0);
    // The unarmored body still takes the hit.
    EXPECT_TRUE(helmeted.AddDamage(s.Part(helmeted, "Chest"), {0, 0, 30}));
    EXPECT_EQ(helmeted.CurrentHealth(), 2);
}

TEST(Enemy, BodyPartsCostHealthAndGiveCrystals) {
    struct Case {
        const char* bone;
        int maxHealth;
        int healthLeft;
        int crystals;
    };
    // A head hit costs 3 health, all other parts 1. Crystals go by the part and not by the death:
    // the head gives 5 whether 3 health drops to 0 or 4 drops to 1; legs give 2, chest and arm 1.
    for (const Case& c : {Case{"Head", 3, 0, 5}, Case{"Head", 4, 1, 5}, Case{"RightLowerLeg", 3, 2, 2},
                          Case{"LeftUpperLeg", 3, 2, 2}, Case{"Chest", 3, 2, 1}, Case{"LeftLowerArm", 3, 2, 1}}) {
        SCOPED_TRACE(std::string(c.bone) + " " + std::to_string(c.maxHealth));
        // A fresh scene for each case, so that blood, crystals and kills count from zero.
        ZombieScene s;
        Enemy& e = s.Zombie({.maxHealth = c.maxHealth});
        s.world.Step();
        EXPECT_TRUE(e.AddDamage(s.Part(e, c.bone), {0, 0, 0}));
        EXPECT_EQ(e.CurrentHealth(), c.healthLeft);
        EXPECT_EQ(s.Crystals(), c.crystals);
        EXPECT_EQ(s.Bloods(), 1u);
        EXPECT_EQ(e.IsAlive(), c.healthLeft > 0);
        EXPECT_EQ(In<DeadState>(e), c.healthLeft == 0);
        EXPECT_EQ(s.end->killCount, c.healthLeft == 0 ? 1 : 0);
    }
}

TEST(Enemy, HitOnADeadZombieBleedsOnly) {
    ZombieScene s;
    Enemy& e = s.Zombie();
    s.world.Step();
    e.AddDamage(s.Part(e, "Head"));
    ASSERT_EQ(e.CurrentPhase(), EnemyPhase::Dead);
    // Taken after the lethal hit, which left crystals and blood of its own.
    const int crystals = s.Crystals();
    const size_t bloods = s.Bloods();
    EnemyState* state = e.CurrentState();
    // The hit is still accepted and returns true, but blood is its only effect.
    EXPECT_TRUE(e.AddDamage(s.Part(e, "Chest"), {0, 0, 50}));
    EXPECT_EQ(s.Bloods(), bloods + 1);
    EXPECT_EQ(s.Crystals(), crystals);
    EXPECT_EQ(e.CurrentState(), state);
    EXPECT_EQ(s.end->killCount, 1);
}

TEST(Enemy, DamageTypeHitsOnlyTheHead) {
    ZombieScene s;
    Enemy& e = s.Zombie({.maxHealth = 5});
    s.world.Step();
    // The overload without a collider costs the same 3 as a hit on the head bone: 5 - 3 = 2. Other
    // types throw and leave the health at 2.
    e.AddDamage(DamageType::Head);
    EXPECT_EQ(e.CurrentHealth(), 2);
    EXPECT_THROW(e.AddDamage(DamageType::Other), std::logic_error);
    EXPECT_THROW(e.AddDamage(DamageType::LeftLeg), std::logic_error);
    EXPECT_EQ(e.CurrentHealth(), 2);
}

TEST(Enemy, KnockedDownRunnerGetsUpInPhaseSecondAndRuns) {
    ZombieScene s;
    Enemy& runner = s.Zombie({.standableAndRunable = true, .position = {0, 0, 12}});
    s.world.Step();
    EXPECT_FLOAT_EQ(runner.CalculateSpeed(), runner.lameSpeed);
    // The head's 3 takes all of the default health of 3. As this zombie can stand up again, the
    // blow moves it to phase Second and counts no kill.
    runner.AddDamage(s.Part(runner, "Head"), {0, 0, 40});
    EXPECT_EQ(runner.CurrentPhase(), EnemyPhase::Second);
    EXPECT_TRUE(In<DeadState>(runner));
    EXPECT_EQ(runner.CurrentHealth(), runner.maxHealth);  // healed as it dropped
    EXPECT_EQ(s.end->killCount, 0);
    EXPECT_TRUE(runner.Ragdoll()->ragdolled());
    // By now the time on the ground is over and the get-up clip is playing.
    s.world.StepSeconds(3.05);
    EXPECT_TRUE(In<WakeUpState>(runner));
    s.world.StepSeconds(2.5);  // the get-up clip ends with its event
    EXPECT_TRUE(In<ToPlayerState>(runner));
    EXPECT_FALSE(runner.Ragdoll()->ragdolled());
    EXPECT_FLOAT_EQ(runner.CalculateSpeed(), runner.healthySpeed);
    // The second lethal blow is final and counts.
    runner.AddDamage(s.Part(runner, "Head"));
    EXPECT_EQ(runner.CurrentPhase(), EnemyPhase::Dead);
    EXPECT_EQ(s.end->killCount, 1);
    // The goal hears of the same single kill; the knock-down added nothing to it.
    EXPECT_FLOAT_EQ(s.goal->CurrentValue(), 1);
}

TEST(Enemy, NonStandableEffectMakesTheFirstBlowFinal) {
    ZombieScene s;
    // The effect comes from the equipped arrow. Without it the same blow would only knock the
    // runner down into phase Second.
    s.Own({ItemEffect::NonStandableEnemies});
    Enemy& runner = s.Zombie({.standableAndRunable = true});
    s.world.Step();
    runner.AddDamage(s.Part(runner, "Head"));
    EXPECT_EQ(runner.CurrentPhase(), EnemyPhase::Dead);
    EXPECT_EQ(s.end->killCount, 1);
}

TEST(Enemy, LegHitsMakeItLimpThenCrawl) {
    ZombieScene s;
    // Health of 10 keeps the two leg hits, at 1 each, from killing it.
    Enemy& e = s.Zombie({.maxHealth = 10});
    s.world.Step();
    e.AddDamage(s.Part(e, "RightLowerLeg"));
    EXPECT_TRUE(e.isLame);
    EXPECT_TRUE(e.GetAnimator()->GetBool("lame"));
    // The parameter tells the side of the latest leg hit: 1 for the right leg, back to 0 after the
    // left.
    EXPECT_FLOAT_EQ(e.GetAnimator()->GetFloat("rightLegBroken"), 1);
    EXPECT_TRUE(In<ToPlayerState>(e));
    e.AddDamage(s.Part(e, "LeftUpperLeg"));
    EXPECT_FLOAT_EQ(e.GetAnimator()->GetFloat("rightLegBroken"), 0);
    // The second leg hit finds it already lame, so it falls and goes on in LimpState.
    EXPECT_TRUE(In<LimpState>(e));
    EXPECT_TRUE(e.Ragdoll()->ragdolled());
    s.world.StepSeconds(2.1);
    // Rules out only a body still fully in the hands of physics; one that is blending back to its
    // animation passes.
    EXPECT_FALSE(e.Ragdoll()->ragdolled() && e.Ragdoll()->state == RagdollHelper::RagdollState::ragdolled);
    EXPECT_TRUE(e.GetAnimator()->GetBool("limp"));
    const float z = e.position().z;
    s.world.StepSeconds(1);
    EXPECT_LT(e.position().z, z);  // crawls towards the dummy at z = 0
    EXPECT_TRUE(In<LimpState>(e));
}

TEST(Enemy, LegHitWhileAttackingFlinchesAndLimps) {
    ZombieScene s;
    // At 0.8 it already stands within striking distance, so it attacks without walking first.
    Enemy& e = s.Zombie({.maxHealth = 10, .position = {0, 0, 0.8f}});
    s.world.StepSeconds(0.3);
    ASSERT_TRUE(In<AttackState>(e));
    e.AddDamage(s.Part(e, "LeftLowerLeg"));
    EXPECT_TRUE(In<FlinchState>(e));
    EXPECT_TRUE(e.isLame);
}

TEST(Enemy, SecondLegHitWhileKnockedDownMakesItCrawlInsteadOfGettingUp) {
    ZombieScene s;
    // Health runs 3, then 2 after the leg hit, and the head hit is lethal. The knock-down heals it
    // to 3 again, so the two later leg hits leave 1 and do not kill it on the ground.
    Enemy& runner = s.Zombie({.maxHealth = 3, .standableAndRunable = true, .position = {0, 0, 12}});
    s.world.Step();
    runner.AddDamage(s.Part(runner, "RightLowerLeg"));
    ASSERT_TRUE(runner.isLame);
    runner.AddDamage(s.Part(runner, "Head"));  // knocked down, lameness cleared
    ASSERT_TRUE(In<DeadState>(runner));
    runner.AddDamage(s.Part(runner, "RightLowerLeg"));  // not lame any more: limps again
    runner.AddDamage(s.Part(runner, "LeftLowerLeg"));   // lame and lying: will crawl
    EXPECT_TRUE(runner.GetDoubleTimeLegsDamageWhileDeadState());
    s.world.StepSeconds(3.05);
    // Without the second leg hit it would be in WakeUpState at this time.
    EXPECT_TRUE(In<LimpState>(runner));
}

TEST(Enemy, AFlinchIsNotRestarted) {
    ZombieScene s;
    Enemy& e = s.Zombie({.maxHealth = 10, .position = {0, 0, 8}});
    s.world.Step();
    e.AddDamage(s.Part(e, "Chest"));
    // Keeps the state object to compare after the second hit. The pointer alone would miss a
    // restart of the same object, which the timing at the end catches.
    EnemyState* flinch = e.CurrentState();
    ASSERT_TRUE(In<FlinchState>(e));
    s.world.StepSeconds(0.15);
    e.AddDamage(s.Part(e, "Chest"));
    EXPECT_EQ(e.CurrentState(), flinch);
    // A flinch restarted by the hit at 0.15 s would be only 0.12 s old here and still running.
    s.world.StepSeconds(0.12);  // 0.27 s after the first hit
    EXPECT_TRUE(In<ToPlayerState>(e));
}

TEST(Enemy, KillOfAnImmortalMovesItBackWithoutADeath) {
    ZombieScene s;
    // Armor on all four damage types makes it immortal, as no part is left that a blow could hurt.
    Enemy& shield = s.Zombie({.armor = {DamageType::Other, DamageType::Head, DamageType::RightLeg, DamageType::LeftLeg},
                              .position = {0, 0, 0.8f}});
    s.world.StepSeconds(0.3);
    ASSERT_TRUE(shield.IsImmortal());
    ASSERT_TRUE(In<AttackState>(shield));
    const Vector3 before = shield.position();
    // For an immortal, Kill() takes 10 off z and breaks off the attack, with no change of phase,
    // no blood and no place in the corpse queue.
    shield.Kill();
    EXPECT_NEAR(shield.position().z, before.z - 10, 1e-4f);
    EXPECT_TRUE(In<ToPlayerState>(shield));
    EXPECT_EQ(shield.CurrentPhase(), EnemyPhase::First);
    EXPECT_FALSE(shield.InCorpseQueue());
    EXPECT_EQ(s.Bloods(), 0u);
    for (const char* bone : {"Head", "Chest", "RightLowerLeg", "LeftUpperLeg"})
        EXPECT_FALSE(shield.AddDamage(s.Part(shield, bone), Vector3(0)));
}

TEST(Enemy, KilledZombieTakesNoSecondDeath) {
    ZombieScene s;
    Enemy& runner = s.Zombie({.maxHealth = 3, .standableAndRunable = true});
    s.world.Step();
    // Kill() skips phase Second even for a zombie that could stand up again, and takes no health.
    runner.Kill();
    EXPECT_EQ(runner.CurrentPhase(), EnemyPhase::Dead);
    EXPECT_EQ(runner.CurrentHealth(), 3);  // left as it was
    EXPECT_EQ(Enemy::deadZombies.size(), 1u);
    runner.AddDamage(s.Part(runner, "Head"));
    // Without the mend its phase went past Dead and the blow counted a kill and queued it again.
    EXPECT_EQ(runner.CurrentPhase(), EnemyPhase::Dead);
    EXPECT_EQ(s.end->killCount, 0);
    EXPECT_EQ(Enemy::deadZombies.size(), 1u);
    // Longer than the three seconds or so after which a knocked-down runner gets up.
    s.world.StepSeconds(4);
    EXPECT_TRUE(In<DeadState>(runner));  // never wakes
}

TEST(Enemy, BurningGivesACrystalEvery075SecondsWhileHealthy) {
    ZombieScene s;
    s.Own({ItemEffect::Fire});
    // Health of 10 is used up exactly: the chest hit leaves 9, and three head hits at 3 each bring
    // it to 0.
    Enemy& e = s.Zombie({.maxHealth = 10, .position = {0, 0, 20}});
    s.world.Step();
    e.AddDamage(s.Part(e, "Chest"));
    const int after = s.Crystals();
    s.world.StepSeconds(3.0);
    // 3.0 / 0.75 = 4 crystals, give or take one for where the interval falls against the frames.
    EXPECT_NEAR(s.Crystals() - after, 4, 1);
    e.AddDamage(s.Part(e, "Head"));
    e.AddDamage(s.Part(e, "Head"));
    e.AddDamage(s.Part(e, "Head"));
    ASSERT_EQ(e.CurrentPhase(), EnemyPhase::Dead);
    const int dead = s.Crystals();
    s.world.StepSeconds(2.0);
    // Death puts out the fire; 2 s more of burning would have given two or three crystals.
    EXPECT_EQ(s.Crystals(), dead);
}

TEST(Enemy, TwoTargetsAtTheSameDistancePickTheFirstListed) {
    test::World world(test::GameOptions());
    auto target = [&](Vector3 at, bool eatable) {
        SceneObject& o = world.Create("target");
        o.GetTransform().SetPosition(at);
        world.Create("hips", &o.GetTransform()).GetTransform().SetLocalPosition({0, 1, 0});
        auto& t = o.AddComponent<ZombieTarget>();
        t.hips = o.GetTransform().Child(0);
        // Captured by copy, because the callback outlives the parameter.
        t.Eatable = [eatable] { return eatable; };
    };
    // Both stand 2 away on opposite sides, so only their order decides. They differ in being
    // eatable, so the flag shows the choice as well as the vector does.
    target({2, 0, 0}, false);
    target({-2, 0, 0}, true);
    SceneObject& z = world.Create("zombie");
    Enemy& e = z.AddComponent<Enemy>();
    world.Step();
    // Starts as true so that the false expected below proves the call wrote it.
    bool eatable = true;
    const Vector3 v = e.ToNearestTarget(eatable);
    EXPECT_NEAR(v.x, 2, 1e-5f);
    EXPECT_NEAR(v.z, 0, 1e-2f);
    EXPECT_FALSE(eatable);
}

TEST(Enemy, NoTargetMeansStandingStill) {
    test::World world(test::GameOptions());
    Enemy& e = world.Create("zombie").AddComponent<Enemy>();
    world.Step();
    // With no target at all the flag must still be written, so it starts as true here too.
    bool eatable = true;
    EXPECT_EQ(e.ToNearestTarget(eatable), Vector3(0));
    EXPECT_FALSE(eatable);
}

}  // namespace
}  // namespace bf
