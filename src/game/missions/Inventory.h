#pragma once
// The equipment: every item of the game and one equipped item per slot. Lives across scene
// loads; a later copy removes itself.
#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/missions/Item.h"

namespace bf {

template <class T>
class TypeBuilder;

class Inventory : public Behaviour {
public:
    static constexpr int ItemSubTypeCount = 3;

    std::vector<const Item*> items;  // fixed order: an item's index is its identity
    std::array<const Item*, ItemSubTypeCount> equippedItems{};
    Event<const Item*> Equipped;  // a slot received a different item

    static Inventory* Instance() { return instance.Get(); }
    const Item* GetEquippedItem(Item::ItemSubType type) const;
    // Puts the item into its slot; raises Equipped when the slot changes.
    void Equip(const Item* item);
    // How often the effect appears among the equipped items.
    int EffectCount(ItemEffect wantedEffect) const;

    void OnCreate() override;

    static void Describe(TypeBuilder<Inventory>& t);

private:
    // Scene data: the items equipped from the start, one per slot.
    std::vector<const Item*> startItems;
    static inline Ref<Inventory> instance;
};

}  // namespace bf
