/*
 * Holds unlock progress and equipped items and carries them from one session to the next. The
 * first instance to be created loads the store; play then raises values through AddProgress and
 * fills slots through Equip, and pausing or destruction writes everything back. Equip reads the
 * progress of an item, so progress has to be filled before a slot can be. The item's index ties
 * the two parallel lists and the stored keys together.
 */
#include "game/missions/Inventory.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/TypeRegistry.h"
#include "engine/platform/SettingsStore.h"

namespace bf {
namespace {

// Progress is 0..1; a damaged stored value reads as the nearest of those, never as NaN.
float ValidProgress(float p, float fallback) {
    // Comparisons with NaN are false, so clamp alone would let it through.
    if (std::isnan(p)) p = fallback;
    return std::clamp(p, 0.0f, 1.0f);
}

}  // namespace

void Inventory::OnCreate() {
    if (Inventory* first = instance.Get(); first && first != this) {
        // live is still false for this copy, so its OnDestroy neither saves nor clears the first
        // one's reference.
        DestroyNow(this);  // only the behaviour: its scene object stays
        return;
    }
    live = true;
    instance.Reset(this);
    Owner().KeepAcrossScenes();
    Load();
}

void Inventory::Load() {
    // ClearSettings calls Load on a filled inventory too, so the old slots must go first.
    equippedItems.fill(nullptr);
    progress.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) progress[i] = items[i] ? ValidProgress(items[i]->startProgress, 0) : 1.0f;
    // Only start progress is known at this point, so this equips the items unlocked from the
    // beginning and none that were unlocked in play. Of several such items of one kind the last in
    // the list stays, since each Equip replaces the one before.
    for (const Item* item : items) Equip(item);

    // The value from the step above is the default: an item without a stored key keeps its start
    // progress, and so does one whose stored value is NaN.
    for (size_t i = 0; i < items.size(); ++i)
        progress[i] = ValidProgress(SettingsStore::GetFloat(ProgressKey(static_cast<int>(i)), progress[i]), progress[i]);
    for (int slot = 0; slot < Item::SubTypeCount; ++slot) {
        const std::string key = EquippedKey(slot);
        // Without a key the slot keeps its start item. A stored item still passes through Equip,
        // which refuses it while locked and chooses the slot by the item's own SubType.
        if (!SettingsStore::HasKey(key)) continue;
        const int index = SettingsStore::GetInt(key, -1);
        if (index >= 0 && index < static_cast<int>(items.size())) Equip(items[static_cast<size_t>(index)]);
    }
    // A stored index past the list (an older or damaged store) means none, and is put right.
    recentlyUnlockedItem = SettingsStore::GetInt(RecentlyUnlockedKey, -1);
    if (recentlyUnlockedItem < -1 || recentlyUnlockedItem >= static_cast<int>(items.size())) recentlyUnlockedItem = -1;
}

void Inventory::Save() const {
    // A removed copy has loaded nothing, and its -1 would overwrite the stored index of an
    // unlocked item that still waits to be announced.
    if (!live || instance.Get() != this) return;
    for (size_t i = 0; i < items.size() && i < progress.size(); ++i) SettingsStore::SetFloat(ProgressKey(static_cast<int>(i)), progress[i]);
    for (int slot = 0; slot < static_cast<int>(equippedItems.size()); ++slot) {
        const int index = IndexOf(equippedItems[static_cast<size_t>(slot)]);
        // An empty slot, or an item outside the list, leaves the stored key as it was.
        if (index >= 0) SettingsStore::SetInt(EquippedKey(slot), index);
    }
    SettingsStore::SetInt(RecentlyUnlockedKey, recentlyUnlockedItem);
    SettingsStore::Save();
}

void Inventory::OnPause(bool paused) {
    if (paused) Save();
}

void Inventory::OnDestroy() {
    // Must come before the reset, because Save writes only while instance still points here.
    Save();
    if (live && instance.Get() == this) instance.Reset();
}

int Inventory::IndexOf(const Item* item) const {
    if (!item) return -1;
    const auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

float Inventory::GetProgress(const Item* item) const {
    const int index = IndexOf(item);
    return index < 0 || static_cast<size_t>(index) >= progress.size() ? 1.0f : progress[static_cast<size_t>(index)];
}

void Inventory::AddProgress(const Item* item, float value) {
    const int index = IndexOf(item);
    if (index < 0 || static_cast<size_t>(index) >= progress.size()) return;
    float& p = progress[static_cast<size_t>(index)];
    // Items already unlocked stop here, so recentlyUnlockedItem changes only when 1 is crossed:
    // 0.97 plus 0.05 becomes 1 and records the index. A second unlock before the first is
    // announced replaces it.
    if (p >= 1) return;
    p += value;
    if (p >= 1) {
        p = 1;
        recentlyUnlockedItem = index;
    }
}

void Inventory::Equip(const Item* item) {
    if (!item || GetProgress(item) < 1) return;
    const size_t slot = static_cast<size_t>(item->SubType);
    // A negative SubType turns into a huge slot number, so this one test covers both ends of the
    // range.
    if (slot >= equippedItems.size() || equippedItems[slot] == item) return;
    equippedItems[slot] = item;
    Equipped.Invoke(item);
}

const Item* Inventory::GetEquippedItem(Item::ItemSubType type) const {
    const size_t slot = static_cast<size_t>(type);
    return slot < equippedItems.size() ? equippedItems[slot] : nullptr;
}

int Inventory::LiveEffectCount(ItemEffect wantedEffect) {
    const Inventory* inventory = instance.Get();
    return inventory ? inventory->EffectCount(wantedEffect) : 0;
}

int Inventory::EffectCount(ItemEffect wantedEffect) const {
    int count = 0;
    for (const Item* item : equippedItems)
        if (item) count += static_cast<int>(std::count(item->effects.begin(), item->effects.end(), wantedEffect));
    return count;
}

const Item* Inventory::GetRandomLockedItem(float progressTreshold) const {
    // Counted, then the chosen one found again: a coin per kill asks this without allocating.
    const auto isLocked = [&](size_t i) { return items[i] && progress[i] + progressTreshold < 1; };
    const size_t n = std::min(items.size(), progress.size());
    int locked = 0;
    for (size_t i = 0; i < n; ++i) locked += isLocked(i) ? 1 : 0;
    if (locked == 0) return nullptr;
    // pick is the number of locked items to pass over. With items 1, 3 and 4 locked and a pick of
    // 1, item 1 lowers it to 0 and item 3 is returned; unlocked items never reach the decrement.
    int pick = Random::Range(0, locked);
    for (size_t i = 0; i < n; ++i)
        if (isLocked(i) && pick-- == 0) return items[i];
    return nullptr;
}

const Item* Inventory::GetRecentlyUnlockedItem() {
    if (recentlyUnlockedItem < 0 || recentlyUnlockedItem >= static_cast<int>(items.size())) {
        recentlyUnlockedItem = -1;
        return nullptr;
    }
    const Item* item = items[static_cast<size_t>(recentlyUnlockedItem)];
    recentlyUnlockedItem = -1;
    return item;
}

// The order matters: the store is emptied, this inventory reloads its start values from it, and
// only then are the other owners told. Load raises Equipped again for each slot it refills.
void Inventory::ClearSettings() {
    SettingsStore::DeleteAll();
    SettingsStore::Save();
    // The live owners take what an empty store holds, so their next save keeps it empty.
    Load();
    SettingsCleared.Invoke();
}

void Inventory::Describe(TypeBuilder<Inventory>& t) {
    t.Field("items", &Inventory::items).Method("ClearSettings", &Inventory::ClearSettings);
}

}  // namespace bf
