/*
 * Plays a scripted session against the progress owners and can print what they hold or have
 * stored. Two countdowns in Update drive it: Hit spawns crystals and coins at the target, and
 * SavePoint equips the latest unlock, pauses and resumes the engine, then reports. Values builds
 * the same line from either the live objects or the settings store, so the two can be compared key
 * by key.
 */
#include "game/sandbox/SandboxProgress.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/TypeRegistry.h"
#include "engine/platform/SettingsStore.h"
#include "game/missions/CoinFactory.h"
#include "game/missions/Inventory.h"
#include "game/missions/Xp.h"

namespace bf {
namespace {

void Append(std::string& out, const std::string& key, const std::string& value) {
    if (!out.empty()) out += ' ';
    out += key + "=" + value;
}

// Nine significant digits are enough for a float to survive the trip through text unchanged, so
// printed values can be compared exactly.
std::string Float(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
    return buffer;
}

}  // namespace

std::string SandboxProgress::Values(bool live) {
    std::string out;
    const Xp* xp = Xp::Instance.Get();
    const Inventory* inventory = Inventory::Instance();
    Append(out, Xp::Key, std::to_string(live ? (xp ? xp->Value() : 0) : SettingsStore::GetInt(Xp::Key, 0)));
    // The live inventory sets how many items are listed in both modes; without one, the item and
    // slot pairs are left out.
    const size_t count = inventory ? inventory->items.size() : 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string key = Inventory::ProgressKey(static_cast<int>(i));
        Append(out, key, Float(live ? inventory->progress[i] : SettingsStore::GetFloat(key, -1)));
    }
    for (int slot = 0; slot < Inventory::ItemSubTypeCount && inventory; ++slot) {
        const std::string key = Inventory::EquippedKey(slot);
        int index = SettingsStore::GetInt(key, -1);
        if (live) {
            const Item* item = inventory->equippedItems[static_cast<size_t>(slot)];
            // The slot holds a pointer, so its index is found by comparing it with the item list;
            // -1 means no match.
            index = -1;
            for (size_t i = 0; i < count; ++i)
                if (inventory->items[i] == item) index = static_cast<int>(i);
        }
        Append(out, key, std::to_string(index));
    }
    Append(out, Inventory::RecentlyUnlockedKey,
           std::to_string(live ? (inventory ? inventory->recentlyUnlockedItem : -1) : SettingsStore::GetInt(Inventory::RecentlyUnlockedKey, -1)));
    return out;
}

void SandboxProgress::OnStart() {
    untilHit = hitInterval;
    untilSave = savePeriod;
    if (report) {
        // Flushed at once, since output still in the buffer would be lost if the process were
        // killed.
        std::printf("loaded %s\n", Values(true).c_str());
        std::fflush(stdout);
    }
}

void SandboxProgress::Update() {
    untilHit -= Time::deltaTime;
    if (untilHit <= 0) {
        // A non-positive interval counts as 1 s; otherwise the countdown could never climb above
        // zero and would fire every frame.
        untilHit += hitInterval > 0 ? hitInterval : 1;
        Hit();
    }
    untilSave -= Time::deltaTime;
    if (untilSave <= 0) {
        untilSave += savePeriod > 0 ? savePeriod : 1;
        SavePoint();
    }
}

void SandboxProgress::Hit() {
    const Transform* t = target.Get();
    // Without a target the hit is not counted either, so it brings no kill closer.
    if (!t) return;
    if (Xp* xp = Xp::Instance.Get()) xp->SpawnXpCrystal(t->Position(), crystalsPerHit);
    // Counts first, then tests: with 3 hits per kill, hits 3, 6 and 9 ask for a coin. A setting of
    // zero or less makes every hit a kill and avoids a modulo by zero.
    if (++hits % (hitsPerKill > 0 ? hitsPerKill : 1) == 0)
        if (CoinFactory* factory = CoinFactory::Instance.Get()) factory->CreateCoin(t->Position());
}

void SandboxProgress::SavePoint() {
    // What the player unlocked goes straight into its slot, so the slots change too.
    if (Inventory* inventory = Inventory::Instance()) {
        const int index = inventory->recentlyUnlockedItem;
        // The index is checked against the list first, as -1 stands for no recent unlock.
        if (index >= 0 && index < static_cast<int>(inventory->items.size())) inventory->Equip(inventory->items[static_cast<size_t>(index)]);
    }
    if (Engine* engine = Engine::Current()) {
        // Pausing makes behaviours that save in OnPause write their values. It must come after the
        // equip and before the report, which reads the store.
        engine->SetPaused(true);
        engine->SetPaused(false);
    }
    ++savePoints;
    if (report) {
        std::printf("saved %d %s\n", savePoints, Values(false).c_str());
        std::fflush(stdout);
    }
}

void SandboxProgress::Describe(TypeBuilder<SandboxProgress>& t) {
    t.Field("target", &SandboxProgress::target)
        .Field("hitInterval", &SandboxProgress::hitInterval)
        .Field("crystalsPerHit", &SandboxProgress::crystalsPerHit)
        .Field("hitsPerKill", &SandboxProgress::hitsPerKill)
        .Field("savePeriod", &SandboxProgress::savePeriod)
        .Field("report", &SandboxProgress::report);
}

}  // namespace bf
