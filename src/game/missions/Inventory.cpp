#include "game/missions/Inventory.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Scene.h"
#include "engine/data/TypeRegistry.h"

namespace bf {
namespace {

int Slot(Item::ItemSubType type) { return static_cast<int>(type); }

}  // namespace

void Inventory::OnCreate() {
    if (instance && instance.Get() != this) {
        Owner().GetScene().Destroy(&Owner());
        return;
    }
    instance = this;
    Owner().KeepAcrossScenes();
    for (const Item* item : startItems) Equip(item);
}

const Item* Inventory::GetEquippedItem(Item::ItemSubType type) const {
    const int slot = Slot(type);
    return slot >= 0 && slot < ItemSubTypeCount ? equippedItems[static_cast<size_t>(slot)] : nullptr;
}

void Inventory::Equip(const Item* item) {
    if (!item) return;
    const int slot = Slot(item->SubType);
    if (slot < 0 || slot >= ItemSubTypeCount) return;
    if (equippedItems[static_cast<size_t>(slot)] == item) return;
    equippedItems[static_cast<size_t>(slot)] = item;
    Equipped.Invoke(item);
}

int Inventory::EffectCount(ItemEffect wantedEffect) const {
    int count = 0;
    for (const Item* item : equippedItems) {
        if (!item) continue;
        for (ItemEffect e : item->effects) count += e == wantedEffect ? 1 : 0;
    }
    return count;
}

void Inventory::Describe(TypeBuilder<Inventory>& t) {
    t.Field("items", &Inventory::items).Field("startItems", &Inventory::startItems);
}

}  // namespace bf
