#include "game/missions/StoredProgressCheck.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "game/core/PlayerSettings.h"
#include "game/missions/CharacterLibrary.h"
#include "game/missions/Inventory.h"
#include "game/missions/InventoryItems.h"
#include "game/missions/Item.h"
#include "game/missions/Xp.h"
#include "game/ui/FirstRunHints.h"

namespace bf {
namespace {

using Kind = SettingsStore::Kind;

// What one kind of key must hold. A value that does not is dropped, so that its owner reads its
// own default, as for a new player: pulling it into range instead could hand out characters or
// items that were never bought or earned.
struct Rule {
    std::string name;          // the whole key, or its beginning when `prefix`
    bool prefix = false;
    bool numberedSuffix = false;  // the rest of the key is a decimal index in [first, last]
    int first = 0, last = INT_MAX;
    Kind kind = Kind::Int;
    double min = INT_MIN, max = INT_MAX;
};

std::vector<Rule> Rules() {
    const int items = static_cast<int>(InventoryItemNames().size());
    const int lastItem = std::max(items - 1, 0);
    std::vector<Rule> rules{
        {Xp::Key, false, false, 0, 0, Kind::Int, 0, INT_MAX},
        {"itemprogress", true, true, 0, lastItem, Kind::Float, 0, 1},
        {"equippedItem", true, true, 0, Item::SubTypeCount - 1, Kind::Int, 0, static_cast<double>(items - 1)},
        {Inventory::RecentlyUnlockedKey, false, false, 0, 0, Kind::Int, -1, static_cast<double>(items - 1)},
        {"questDifficulty", true, false, 0, 0, Kind::Int, 0, INT_MAX},
        {"character", true, true, 1, INT_MAX, Kind::Int, 0, 1},
        {CharacterLibrary::SelectedKey, false, false, 0, 0, Kind::Int, 0, INT_MAX},
        {"GAnalytics-", true, false, 0, 0, Kind::Int, 0, 1},
    };
    // The player's settings: a dropped one reads as its default, as on a first start.
    for (const PlayerSettings::Field& f : PlayerSettings::Fields())
        rules.push_back({std::string(PlayerSettings::kPrefix) + f.name, false, false, 0, 0, f.isFloat ? Kind::Float : Kind::Int, f.min, f.max});
    for (const char* hint : FirstRunHints::kKeys) rules.push_back({hint, false, false, 0, 0, Kind::Int, 0, 1});
    return rules;
}

bool Matches(const Rule& rule, std::string_view key) {
    if (!rule.prefix) return key == rule.name;
    if (!key.starts_with(rule.name) || key.size() == rule.name.size()) return false;
    if (!rule.numberedSuffix) return true;
    const std::string_view rest = key.substr(rule.name.size());
    int index = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), index);
    if (ec != std::errc() || end != rest.data() + rest.size() || rest.front() == '+' || rest.front() == '-') return false;
    if (rest.size() > 1 && rest.front() == '0') return false;  // "itemprogress07" is no key of ours
    return index >= rule.first && index <= rule.last;
}

// Mends `key` by `rule`; true when it had to. NaN is in no range.
bool Mend(const Rule& rule, const std::string& key) {
    const Kind kind = SettingsStore::KindOf(key);
    if (kind != rule.kind) {
        SettingsStore::DeleteKey(key);
        return true;
    }
    const double value = kind == Kind::Int ? SettingsStore::GetInt(key) : SettingsStore::GetFloat(key);
    if (value >= rule.min && value <= rule.max) return false;
    SettingsStore::DeleteKey(key);
    return true;
}

}  // namespace

StoredProgressCheck StoredProgressCheck::Run() {
    StoredProgressCheck check;
    if (!SettingsStore::IsOpen()) return check;
    const std::vector<Rule> rules = Rules();
    for (const std::string& key : SettingsStore::Keys()) {
        const auto rule = std::find_if(rules.begin(), rules.end(), [&](const Rule& r) { return Matches(r, key); });
        if (rule != rules.end() && Mend(*rule, key)) check.mended.push_back(key);
    }
    if (check.mended.empty()) return check;
    SettingsStore::Save();
    std::string keys;
    for (const std::string& key : check.mended) keys += (keys.empty() ? "" : ", ") + key;
    LogWarning("saved progress held {} unusable value{} ({}); {} dropped for the defaults a new player starts with", check.mended.size(),
               check.mended.size() == 1 ? "" : "s", keys, check.mended.size() == 1 ? "it was" : "they were");
    return check;
}

}  // namespace bf
