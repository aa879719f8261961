#pragma once
// The player's equipment: each item's unlock progress (0..1, 1 unlocked) and one equipped item
// per kind, kept in the settings store. Lives across scene loads; a later copy removes itself at
// once, so a scene holding an inventory can be loaded again and again.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/missions/Item.h"
#include "game/missions/ItemEffect.h"

namespace bf {

template <class T>
class TypeBuilder;

class Inventory : public Behaviour {
public:
    static constexpr int ItemSubTypeCount = Item::SubTypeCount;
    // Raised after ClearSettings emptied the store, so that every owner of progress reloads
    // what an empty store holds and never writes its old values back.
    static inline Event<> SettingsCleared;

    std::vector<const Item*> items;  // every item, in a fixed order: the index is its key
    std::vector<float> progress;     // parallel to items
    std::array<const Item*, ItemSubTypeCount> equippedItems{};  // indexed by Item::ItemSubType
    Event<const Item*> Equipped;     // a slot received a different item
    int recentlyUnlockedItem = -1;   // index of the last item unlocked, not yet announced

    static Inventory* Instance() { return instance.Get(); }

    // 1 for an item not in the list.
    float GetProgress(const Item* item) const;
    // Adds to a locked item's progress; reaching 1 unlocks it (it is not equipped).
    void AddProgress(const Item* item, float value);
    // Locked items and the item already in its slot are refused.
    void Equip(const Item* item);
    const Item* GetEquippedItem(Item::ItemSubType type) const;
    // How often `wantedEffect` is listed over the equipped items.
    int EffectCount(ItemEffect wantedEffect) const;
    // The same for the live inventory; 0 without one.
    static int LiveEffectCount(ItemEffect wantedEffect);
    // A uniformly drawn item whose progress + progressTreshold is below 1, or null.
    const Item* GetRandomLockedItem(float progressTreshold) const;
    // The item last unlocked, handed out once; null when none.
    const Item* GetRecentlyUnlockedItem();
    // Deletes every key of the store (all the game's progress) and resets the live owners.
    void ClearSettings();

    static std::string ProgressKey(int index) { return "itemprogress" + std::to_string(index); }
    static std::string EquippedKey(int slot) { return "equippedItem" + std::to_string(slot); }
    static constexpr const char* RecentlyUnlockedKey = "recentlyUnlockedItem";

    void OnCreate() override;
    void OnPause(bool paused) override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<Inventory>& t);

private:
    int IndexOf(const Item* item) const;
    void Load();
    void Save() const;
    bool live = false;  // false for a later copy that removed itself
    static inline Ref<Inventory> instance;
};

}  // namespace bf
