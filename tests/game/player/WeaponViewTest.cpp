/*
 * Checks that the models in the player's hand follow what the inventory equips. ViewFixture adds a
 * hand with a WeaponView and an armour object to the archer's world, then steps once so the
 * starting equipment is shown. The tests read that state, equip something else through the
 * inventory, or call the view's own handler with an item it cannot show.
 */
#include "game/player/WeaponView.h"

#include <gtest/gtest.h>

#include "ArcherWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/player/Arrow.h"
#include "game/player/BowString.h"

namespace bf::test {
namespace {

struct ViewFixture : ArcherWorld {
    // armorInstance is assigned before EndConstruction, so the view already has its armour object
    // when the hand's construction finishes.
    ViewFixture() : ArcherWorld({.inventory = true}) {
        Scene& scene = world.GetScene();
        SceneObject& hand = scene.BeginConstruction("Bow Hand", &player->GetTransform());
        SceneObject& armor = scene.CreateObject("Armor", &player->GetTransform());
        view = &hand.AddComponent<WeaponView>();
        view->armorInstance = &armor;
        scene.EndConstruction(hand);
        world.Step();
    }
    const Item* ItemNamed(std::string_view entry) const {
        for (const Item* item : inventory->items)
            if (item->descEntryName == entry) return item;
        return nullptr;
    }
    void Unlock(std::string_view entry) {
        const Item* item = ItemNamed(entry);
        inventory->AddProgress(item, 1);
        inventory->Equip(item);
    }
    WeaponView* view = nullptr;
};

TEST(WeaponView, ShowsTheEquippedBowAndAPureArrowModel) {
    ViewFixture f;
    ASSERT_TRUE(f.view->bowInstance);
    EXPECT_EQ(f.view->bowInstance->Name(), "ShortBow");
    ASSERT_TRUE(f.view->arrowInstance);
    SceneObject& model = *f.view->arrowInstance;
    EXPECT_EQ(model.Name(), "WoodArrow");
    EXPECT_TRUE(model.FindAllInChildren<Collider>(true).empty());
    EXPECT_EQ(model.GetComponent<Arrow>(), nullptr);
    EXPECT_EQ(model.GetComponent<RigidBody>(), nullptr);
    f.world.Step(30);
    EXPECT_TRUE(model.ActiveSelf());  // never sent to the pool, seen or not
    EXPECT_FALSE(f.view->armorInstance->ActiveSelf());  // leather: starts unlocked, not shown
}

TEST(WeaponView, EquippingAnotherBowReplacesTheModel) {
    ViewFixture f;
    f.Unlock("recurve_bow");
    f.world.Step();
    EXPECT_EQ(f.view->bowInstance->Name(), "RecurveBow");
    // A single bow string shows that the old model has left the hand; with both bows still
    // attached the count would be 2.
    EXPECT_EQ(f.view->FindAllInChildren<BowString>().size(), 1u);
    f.Unlock("steel_armor");
    EXPECT_TRUE(f.view->armorInstance->ActiveSelf());
}

TEST(WeaponView, AnItemWithoutTemplateChangesNothing) {
    ViewFixture f;
    SceneObject* bow = f.view->bowInstance.Get();
    Item bare;
    // The item counts as a bow by its subtype, so the missing template is what keeps the view from
    // swapping the model.
    bare.SubType = Item::ItemSubType::Bow;
    f.view->OnItemEquipped(&bare);
    f.view->OnItemEquipped(nullptr);
    f.world.Step();
    EXPECT_EQ(f.view->bowInstance.Get(), bow);
}

}  // namespace
}  // namespace bf::test
