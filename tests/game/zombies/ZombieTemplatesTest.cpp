/*
 * Checks the zombie templates as the pool builds them, each inside a full game world. The first
 * test runs a table of kinds through one set of expectations on armour, colliders, ragdoll and
 * meat, with a new world for each kind. The second equips an arrow effect before the zombie is
 * created and checks how that changes the head and arm colliders. Both step one frame between
 * creation and the checks.
 */
#include <gtest/gtest.h>

#include "ZombieWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/missions/Inventory.h"
#include "game/missions/Item.h"
#include "game/zombies/EasyHeadshotHelper.h"
#include "game/zombies/PieceOfMeat.h"

namespace bf {
namespace {

struct Kind {
    const char* name;
    std::vector<DamageType> armor;
    bool standable;
};

// The name completes the template path. Armour is compared as a vector, so its order here must
// match the template's, not just its contents.
const Kind kKinds[] = {
    {"walker", {}, false},
    {"runner", {}, true},
    {"helmeted", {DamageType::Head}, false},
    {"armoured", {DamageType::RightLeg, DamageType::LeftLeg}, false},
    {"shield_bearer", {DamageType::Other, DamageType::Head, DamageType::RightLeg, DamageType::LeftLeg}, false},
};

TEST(ZombieTemplates, EveryKindIsAWholeZombie) {
    for (const Kind& kind : kKinds) {
        // Names the kind in each failure message. A failed ASSERT leaves the whole test, so the
        // kinds after it are not checked.
        SCOPED_TRACE(kind.name);
        test::World world(test::GameOptions());
        test::BuildTarget(world, {0, 0, -10});
        const Template* t = Assets::Load<Template>(std::string("@templates/zombies/") + kind.name);
        ASSERT_TRUE(t);
        SceneObject* z = PoolManager::Create(t, {0, 0, 0}, QuaternionIdentity);
        ASSERT_TRUE(z);
        world.Step();
        Enemy* e = z->GetComponent<Enemy>();
        ASSERT_TRUE(e);
        EXPECT_EQ(e->armor, kind.armor);
        EXPECT_EQ(e->standableAndRunable, kind.standable);
        // Only shield_bearer lists four armour entries, so it alone is expected to be immortal.
        EXPECT_EQ(e->IsImmortal(), kind.armor.size() == 4);
        EXPECT_EQ(e->startPhase, EnemyPhase::First);
        EXPECT_TRUE(e->bloodParticle);
        EXPECT_EQ(e->meatTemplates.size(), 2u);
        EXPECT_TRUE(e->headshotSound);
        ASSERT_TRUE(e->headCollider);
        EXPECT_EQ(e->rightLegColliders.size(), 2u);
        EXPECT_EQ(e->leftLegColliders.size(), 2u);
        // Goes from the collider lists back through BodyPartOf, so a collider filed under the
        // wrong leg fails here.
        for (const auto& c : e->rightLegColliders) EXPECT_EQ(e->BodyPartOf(c.Get()), DamageType::RightLeg);
        for (const auto& c : e->leftLegColliders) EXPECT_EQ(e->BodyPartOf(c.Get()), DamageType::LeftLeg);
        EXPECT_EQ(e->BodyPartOf(e->headCollider.Get()), DamageType::Head);
        EXPECT_EQ(e->Ragdoll()->Bodies().size(), 12u);
        EXPECT_TRUE(e->Ragdoll()->IsKinematicNow());
        EXPECT_EQ(e->Colliders().size(), 12u);
        EXPECT_TRUE(e->GetZombieSoundController());
        EXPECT_TRUE(z->FindInChildren<DamageZone>());
        EXPECT_TRUE(z->GetComponent<PlayerWall>());
        // Without the easy-head-shot effect the head is small whatever the template says.
        EXPECT_FLOAT_EQ(static_cast<SphereCollider*>(e->headCollider.Get())->Radius(), 0.15f);
        for (const auto& meat : e->meatTemplates) {
            SceneObject* piece = PoolManager::Create(meat, {0, 1, 0}, QuaternionIdentity);
            ASSERT_TRUE(piece);
            EXPECT_TRUE(piece->GetComponent<PieceOfMeat>());
        }
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(world.Log().Errors().empty()) << world.Log().Errors().front();
    }
}

TEST(ZombieTemplates, EasyHeadshotKeepsTheBigHeadAndLetsArrowsPassTheArms) {
    test::World world(test::GameOptions());
    auto& inventory = world.Create("inventory").AddComponent<Inventory>();
    Item arrow;
    arrow.effects = {ItemEffect::EasyHeadshot};
    // The slot holds a plain pointer to the local arrow, and it must be filled before the zombie
    // is created.
    inventory.equippedItems[static_cast<size_t>(Item::ItemSubType::Arrow)] = &arrow;
    SceneObject* z = PoolManager::Create(Assets::Load<Template>("@templates/zombies/walker"), {}, QuaternionIdentity);
    world.Step();
    auto* helper = z->GetComponent<EasyHeadshotHelper>();
    ASSERT_TRUE(helper);
    EXPECT_GT(helper->headCollider->Radius(), 0.15f);
    ASSERT_EQ(helper->armColliders.size(), 4u);
    for (const auto& arm : helper->armColliders) EXPECT_EQ(arm->Owner().Layer(), EasyHeadshotHelper::kArmLayer);
    // The arrow is destroyed before the world, so the slots are emptied to leave no dangling
    // pointer during teardown.
    inventory.equippedItems = {};
}

}  // namespace
}  // namespace bf
