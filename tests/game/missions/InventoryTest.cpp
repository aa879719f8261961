/*
 * Checks how the inventory picks, unlocks, counts and stores items, in a headless world whose
 * fixture makes five items with fixed start progress. Tests build an inventory over that list,
 * drive it through AddProgress and Equip, and read the result from the live object, from the
 * recorded Equipped events or from the settings store. The inventory writes the store when the
 * engine is paused or its object is destroyed, so tests that look at its stored keys do one of
 * these first. Items are stored by their index in the list, which makes the list order matter.
 */
#include "game/missions/Inventory.h"

#include <gtest/gtest.h>

#include "MissionsWorld.h"
#include "engine/platform/SettingsStore.h"

namespace bf::test {
namespace {

using Sub = Item::ItemSubType;

// A, B arrows unlocked; C bow; D armor; E an arrow at 0.2.
struct FiveItems : MissionsWorld {
    // Items are created in the order of All(), so A to E have the indices 0 to 4 in the stored
    // keys; E's progress is "itemprogress4". MakeItem can be called here because the base and its
    // deque are constructed before these members.
    FiveItems()
        : a(MakeItem(Sub::Arrow, 1, {ItemEffect::Fire})),
          b(MakeItem(Sub::Arrow, 1, {ItemEffect::Perforation})),
          c(MakeItem(Sub::Bow, 1, {ItemEffect::DoubleXp, ItemEffect::DoubleXp})),
          d(MakeItem(Sub::Armor, 1, {ItemEffect::Armor})),
          e(MakeItem(Sub::Arrow, 0.2f, {ItemEffect::LegsBreaker})) {}
    std::vector<const Item*> All() { return {&a, &b, &c, &d, &e}; }
    // References into the base's deque, whose emplace_back leaves existing elements in place, so a
    // test may make more items without breaking them.
    Item &a, &b, &c, &d, &e;
};

// The start equips each unlocked item in list order, so the event fires for A and then for B,
// which replaces it in the arrow slot. E is passed over, being locked.
TEST(Inventory, FirstStartEquipsTheLastUnlockedItemOfEachKind) {
    FiveItems f;
    Inventory& inv = f.MakeInventory(f.All());
    EXPECT_EQ(f.equipped, (std::vector<const Item*>{&f.a, &f.b, &f.c, &f.d}));
    EXPECT_EQ(inv.GetEquippedItem(Sub::Arrow), &f.b);
    EXPECT_EQ(inv.GetEquippedItem(Sub::Bow), &f.c);
    EXPECT_EQ(inv.GetEquippedItem(Sub::Armor), &f.d);
    EXPECT_EQ(Inventory::ItemSubTypeCount, 3);
    EXPECT_EQ(Inventory::Instance(), &inv);
}

TEST(Inventory, ProgressReachesExactlyOneAndTheUnlockIsHandedOutOnce) {
    FiveItems f;
    Inventory& inv = f.MakeInventory(f.All());
    inv.AddProgress(&f.e, 0.5f);
    EXPECT_FLOAT_EQ(inv.GetProgress(&f.e), 0.7f);
    EXPECT_EQ(inv.GetRecentlyUnlockedItem(), nullptr);
    inv.Equip(&f.e);  // locked: refused
    EXPECT_EQ(inv.GetEquippedItem(Sub::Arrow), &f.b);
    // 0.7 + 0.5 would be 1.2; progress is capped at exactly 1, so the check needs no tolerance.
    inv.AddProgress(&f.e, 0.5f);
    EXPECT_EQ(inv.GetProgress(&f.e), 1.0f);
    inv.AddProgress(&f.e, 0.5f);
    EXPECT_EQ(inv.GetProgress(&f.e), 1.0f);
    EXPECT_EQ(inv.GetEquippedItem(Sub::Arrow), &f.b);  // unlocking does not equip
    // Reading the recent unlock also clears it, hence null on the second call.
    EXPECT_EQ(inv.GetRecentlyUnlockedItem(), &f.e);
    EXPECT_EQ(inv.GetRecentlyUnlockedItem(), nullptr);
    // Drops the events of the start, so that only the two Equip calls below are recorded.
    f.equipped.clear();
    inv.Equip(&f.e);
    inv.Equip(&f.e);  // already there: no second event
    EXPECT_EQ(inv.GetEquippedItem(Sub::Arrow), &f.e);
    EXPECT_EQ(f.equipped, std::vector<const Item*>{&f.e});
}

TEST(Inventory, ItemsOutsideTheListCountAsUnlockedAndTakeNoProgress) {
    FiveItems f;
    Inventory& inv = f.MakeInventory(f.All());
    Item stranger;
    EXPECT_EQ(inv.GetProgress(&stranger), 1.0f);
    inv.AddProgress(&stranger, 0.5f);
    inv.AddProgress(nullptr, 0.5f);
    EXPECT_EQ(inv.GetRecentlyUnlockedItem(), nullptr);
}

// Effects are counted per entry and not per item: C lists DoubleXp twice and alone gives 2.
TEST(Inventory, EffectsCountOverTheEquippedItems) {
    FiveItems f;
    EXPECT_EQ(Inventory::LiveEffectCount(ItemEffect::DoubleXp), 0);  // no inventory yet
    f.MakeInventory(f.All());
    EXPECT_EQ(Inventory::LiveEffectCount(ItemEffect::DoubleXp), 2);
    EXPECT_EQ(Inventory::LiveEffectCount(ItemEffect::Perforation), 1);
    EXPECT_EQ(Inventory::LiveEffectCount(ItemEffect::Fire), 0);  // A is not equipped
    EXPECT_EQ(Inventory::LiveEffectCount(ItemEffect::Armor), 1);
    EXPECT_EQ(Inventory::LiveEffectCount(ItemEffect::EasyHeadshot), 0);
}

TEST(Inventory, RandomLockedItemsStayFarEnoughFromUnlocking) {
    FiveItems f;
    // G is locked but, at 0.9, within the 0.1 margin of unlocking, so it must not be drawn; E at
    // 0.2 and H at 0.3 may be.
    Item& g = f.MakeItem(Sub::Bow, 0.9f);
    Item& h = f.MakeItem(Sub::Bow, 0.3f);
    std::vector<const Item*> list = f.All();
    list.push_back(&g);
    list.push_back(&h);
    Inventory& inv = f.MakeInventory(list);
    int seenE = 0, seenH = 0;
    for (int i = 0; i < 400; ++i) {
        const Item* item = inv.GetRandomLockedItem(0.1f);
        ASSERT_TRUE(item == &f.e || item == &h);
        (item == &f.e ? seenE : seenH)++;
    }
    // With two equally likely items, 400 draws give about 200 each with a standard deviation of
    // 10, so a limit of 140 lies six deviations below and practically never fails by chance.
    EXPECT_GT(seenE, 140);
    EXPECT_GT(seenH, 140);
    // With all three at 1 nothing locked is left, and the draw returns null.
    inv.AddProgress(&f.e, 1);
    inv.AddProgress(&h, 1);
    inv.AddProgress(&g, 1);
    EXPECT_EQ(inv.GetRandomLockedItem(0.1f), nullptr);
}

TEST(Inventory, KeptAcrossScenesAndALaterCopyRemovesItselfAndWritesNothing) {
    FiveItems f;
    Inventory& first = f.MakeInventory(f.All());
    first.AddProgress(&f.e, 0.3f);
    Scene& scene = f.world.GetScene();
    SceneObject& second = scene.BeginConstruction("Inventory 2");
    second.AddComponent<Inventory>().items = {&f.a};
    scene.EndConstruction(second);
    EXPECT_EQ(Inventory::Instance(), &first);
    EXPECT_EQ(second.GetComponent<Inventory>(), nullptr);  // gone at once; the object stays
    f.world.Step();
    f.world.GetEngine().SetPaused(true);
    // E's 0.2 + 0.3 from the first inventory. Its list ends at index 4, so no key with a 5 may
    // appear.
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat("itemprogress4"), 0.5f);
    EXPECT_FALSE(SettingsStore::HasKey("itemprogress5"));
}

TEST(Inventory, LivesThroughSceneLoadsWhileTheBarSavesAndReloads) {
    FiveItems f;
    Inventory& inv = f.MakeInventory(f.All());
    inv.AddProgress(&f.e, 0.3f);
    f.MakeXp().AddXp(12);  // worth three times with C's DoubleXp twice
    ASSERT_TRUE(f.world.GetEngine().LoadSceneNow("Empty"));
    EXPECT_EQ(Inventory::Instance(), &inv);
    EXPECT_FLOAT_EQ(inv.GetProgress(&f.e), 0.5f);
    EXPECT_FALSE(Xp::Instance);
    // 12 * (1 + 2) = 36, saved as the scene load takes the bar away; the new bar below starts from
    // that value.
    EXPECT_EQ(SettingsStore::GetInt("xp"), 36);
    EXPECT_EQ(f.MakeXp().Value(), 36);
}

TEST(Inventory, SavesAndLoadsProgressSlotsAndTheRecentUnlock) {
    FiveItems f;
    {
        Inventory& inv = f.MakeInventory(f.All());
        inv.AddProgress(&f.e, 0.8f);
        inv.Equip(&f.e);
        inv.Equip(&f.a);
        // Destroying saves and also frees the instance; with the first inventory alive, the one
        // built below would remove itself as a later copy.
        DestroyNow(inv.Owner());
    }
    EXPECT_EQ(SettingsStore::GetFloat("itemprogress4"), 1.0f);
    // The number in the key is the item kind and the value is the list index: A (0) as arrow, C
    // (2) as bow, D (3) as armor.
    EXPECT_EQ(SettingsStore::GetInt("equippedItem0"), 0);
    EXPECT_EQ(SettingsStore::GetInt("equippedItem1"), 2);
    EXPECT_EQ(SettingsStore::GetInt("equippedItem2"), 3);
    EXPECT_EQ(SettingsStore::GetInt("recentlyUnlockedItem"), 4);
    Inventory& again = f.MakeInventory(f.All());
    EXPECT_EQ(again.GetProgress(&f.e), 1.0f);
    EXPECT_EQ(again.GetEquippedItem(Sub::Arrow), &f.a);
    EXPECT_EQ(again.GetRecentlyUnlockedItem(), &f.e);
}

// Damaged or foreign stored values read as the nearest valid ones and never index past the list.
TEST(Inventory, OutOfRangeStoredValuesReadAsTheNearestValid) {
    FiveItems f;
    // The values must be in the store before MakeInventory, because the inventory reads them while
    // it is being built.
    SettingsStore::SetFloat("itemprogress4", -3);
    SettingsStore::SetFloat("itemprogress1", 7);
    SettingsStore::SetFloat("itemprogress2", std::nanf(""));
    SettingsStore::SetInt("equippedItem0", 99);
    SettingsStore::SetInt("equippedItem1", -5);
    SettingsStore::SetInt("recentlyUnlockedItem", 17);
    Inventory& inv = f.MakeInventory(f.All());
    EXPECT_EQ(inv.GetProgress(&f.e), 0.0f);
    EXPECT_EQ(inv.GetProgress(&f.b), 1.0f);
    EXPECT_EQ(inv.GetProgress(&f.c), 1.0f);  // NaN: the start progress
    EXPECT_EQ(inv.GetEquippedItem(Sub::Arrow), &f.b);
    EXPECT_EQ(inv.GetEquippedItem(Sub::Bow), &f.c);
    EXPECT_EQ(inv.recentlyUnlockedItem, -1);
    EXPECT_EQ(inv.GetRecentlyUnlockedItem(), nullptr);
    // Pausing saves, so the corrected values replace the damaged ones in the store.
    f.world.GetEngine().SetPaused(true);
    EXPECT_EQ(SettingsStore::GetInt("recentlyUnlockedItem"), -1);
    EXPECT_EQ(SettingsStore::GetFloat("itemprogress4"), 0.0f);
}

TEST(Inventory, AStoredLockedItemIsRefusedAndTheDefaultStays) {
    FiveItems f;
    SettingsStore::SetInt("equippedItem0", 4);  // E, still at 0.2
    Inventory& inv = f.MakeInventory(f.All());
    EXPECT_EQ(inv.GetEquippedItem(Sub::Arrow), &f.b);
}

TEST(Inventory, ClearSettingsEmptiesTheStoreAndTheLiveOwners) {
    FiveItems f;
    Inventory& inv = f.MakeInventory(f.All());
    Xp& xp = f.MakeXp();
    xp.AddXp(3000);
    inv.AddProgress(&f.e, 0.8f);
    inv.Equip(&f.e);
    // Saves the progress first, so that ClearSettings has stored values to erase as well as live
    // ones.
    f.world.GetEngine().SetPaused(true);
    inv.ClearSettings();
    EXPECT_EQ(xp.Value(), 0);
    EXPECT_EQ(xp.Level(), 1);
    EXPECT_FLOAT_EQ(inv.GetProgress(&f.e), 0.2f);
    EXPECT_EQ(inv.GetEquippedItem(Sub::Arrow), &f.b);
    EXPECT_EQ(inv.GetRecentlyUnlockedItem(), nullptr);
    // Their next saves write what an empty store holds, not the old progress.
    DestroyNow(xp.Owner());
    DestroyNow(inv.Owner());
    // The default of -1 tells a missing key from a stored 0. Index 1 in the arrow slot is B, the
    // start choice.
    EXPECT_EQ(SettingsStore::GetInt("xp", -1), 0);
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat("itemprogress4", -1), 0.2f);
    EXPECT_EQ(SettingsStore::GetInt("equippedItem0", -1), 1);
}

}  // namespace
}  // namespace bf::test
