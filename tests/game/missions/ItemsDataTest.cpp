// The game's nine items as the inventory template lists them: every kind has one from the start,
// every effect is somewhere, the pictures and the texts exist.
#include <gtest/gtest.h>

#include <set>

#include "MissionsWorld.h"
#include "engine/core/Scene.h"
#include "engine/data/Instantiate.h"
#include "game/localization/LangAdapter.h"

namespace bf::test {
namespace {

using Sub = Item::ItemSubType;

struct GameItems : MissionsWorld {
    GameItems() {
        const Template* t = Assets::Load<Template>("templates/missions/inventory");
        EXPECT_TRUE(t);
        if (t) Instantiate(*t, world.GetScene());
        inventory = Inventory::Instance();
    }
    Inventory* inventory = nullptr;
};

TEST(GameItems, NineItemsThreeOfEachKindEveryEffectAndAFullStart) {
    GameItems g;
    ASSERT_TRUE(g.inventory);
    ASSERT_EQ(g.inventory->items.size(), 9u);
    int perKind[3] = {}, unlockedPerKind[3] = {};
    std::set<ItemEffect> effects;
    bool doubleTwice = false;
    for (const Item* item : g.inventory->items) {
        ASSERT_TRUE(item);
        const int kind = static_cast<int>(item->SubType);
        ++perKind[kind];
        unlockedPerKind[kind] += item->startProgress >= 1;
        effects.insert(item->effects.begin(), item->effects.end());
        doubleTwice |= std::count(item->effects.begin(), item->effects.end(), ItemEffect::DoubleXp) == 2;
        EXPECT_TRUE(item->UnlockImage && item->LockImage) << item->descEntryName;
        EXPECT_TRUE(item->objectTemplate) << item->descEntryName;  // the arrow shot, the bow or armour worn
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(perKind[k], 3) << k;
        EXPECT_GE(unlockedPerKind[k], 1) << k;
    }
    EXPECT_EQ(effects.size(), 7u);
    EXPECT_TRUE(doubleTwice);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(g.inventory->GetEquippedItem(static_cast<Sub>(k))) << k;
    EXPECT_TRUE(g.world.Log().Errors().empty());
}

TEST(GameItems, EveryItemIsNamedAndDescribedInEveryLanguage) {
    GameItems g;
    ASSERT_TRUE(g.inventory);
    for (auto language : {LangAdapter::Language::English, LangAdapter::Language::Russian, LangAdapter::Language::Korean,
                          LangAdapter::Language::Spanish}) {
        LangAdapter::SetLanguage(language);
        for (const Item* item : g.inventory->items) {
            const auto text = LangAdapter::FindEntry(item->descCategoryName, item->descEntryName);
            ASSERT_TRUE(text) << item->descEntryName;
            // The announcer shows the name: the text up to its first full stop.
            const size_t stop = text->find('.');
            EXPECT_NE(stop, std::string::npos) << *text;
            EXPECT_GT(stop, 2u) << *text;
            EXPECT_GT(text->size(), stop + 10) << *text;
        }
    }
    LangAdapter::ForgetTable();
}

}  // namespace
}  // namespace bf::test
