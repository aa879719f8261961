/*
 * Gathers the game's progress into one JSON object and writes it to a file. Experience, inventory
 * and characters are taken from their live objects when these exist; otherwise they are worked out
 * from the settings store, the quest assets and the menu's scene file. Both routes fill the same
 * top-level keys, so a reader need not know which scene was active. Quest difficulties and
 * analytics events are read the same way in either case.
 */
#include "game/bot/StateDump.h"

#include <algorithm>
#include <map>

#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/FileReplace.h"
#include "engine/data/JsonFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/analytics/AnalyticsSettings.h"
#include "game/missions/CharacterLibrary.h"
#include "game/missions/CharacterLibraryAgent.h"
#include "game/missions/Inventory.h"
#include "game/missions/InventoryItems.h"
#include "game/missions/Item.h"
#include "game/missions/Quest.h"
#include "game/missions/Xp.h"
#include "game/ui/EndScreen.h"

namespace bf {
namespace {

const AssetKind kQuestKind{"data/quests", {".json"}};
const AssetKind kSceneKind{"scenes", {".scene.json"}};

// An asset without a name gives an empty string. With no slash, find_last_of returns npos and
// adding 1 wraps to 0, so the whole name is kept; "a/b/c" gives "c".
std::string ShortName(const void* asset) {
    const std::string* name = Assets::NameOf(asset);
    if (!name) return {};
    return name->substr(name->find_last_of('/') + 1);
}

// The podium's prices in its order, read from the menu's scene file (the podium is not loaded
// outside the menu).
std::vector<int> CharacterCosts() {
    std::vector<int> costs;
    std::string error;
    const std::optional<AssetFile> file = Assets::Resolve("Menu", kSceneKind, error);
    const std::optional<std::string> text = file ? ReadTextFile(file->path) : std::nullopt;
    if (!text) return costs;
    // Exceptions are off and comments are allowed. Text that does not parse gives a discarded
    // value, which is not an object, so the walk is skipped and the list stays empty.
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false, true);
    std::vector<std::string> order;
    std::map<std::string, int> costById;
    // The lambda receives itself as `self` to recurse into children. Order and prices are
    // collected apart and joined after the walk, because the library may be met before the agents
    // it refers to.
    auto walk = [&](auto& self, const nlohmann::json& object) -> void {
        if (!object.is_object()) return;
        const std::string id = object.value("id", "");
        if (object.contains("components") && object["components"].is_array()) {
            for (const nlohmann::json& c : object["components"]) {
                if (!c.is_object()) continue;
                const std::string type = c.value("type", "");
                if (type == "CharacterLibraryAgent" && !id.empty()) costById[id] = c.value("cost", 0);
                if (type == "CharacterLibrary" && c.contains("characters") && c["characters"].is_array())
                    for (const nlohmann::json& ref : c["characters"])
                        if (ref.is_string()) {
                            const std::string r = ref.get<std::string>();
                            // Here the slash is at index 11, so 10 characters from index 1 give
                            // "pod_archer", the object id that costById is keyed by.
                            order.push_back(r.substr(1, r.find('/') - 1));  // "#pod_archer/Agent"
                        }
            }
        }
        if (object.contains("children") && object["children"].is_array())
            for (const nlohmann::json& child : object["children"]) self(self, child);
    };
    if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array())
        for (const nlohmann::json& object : doc["objects"]) walk(walk, object);
    // An id without a known price still takes its place with 0, so that an index in this list
    // stays the character's number.
    for (const std::string& id : order) costs.push_back(costById.count(id) ? costById[id] : 0);
    return costs;
}

}  // namespace

nlohmann::json StateSummary(const Scene& scene) {
    nlohmann::json s;
    s["scene"] = scene.Name();
    // Without an end screen the kill count is reported as 0.
    EndScreen* end = EndScreen::Instance.Get();
    s["kills"] = end ? end->killCount : 0;

    const Xp* xp = Xp::Instance.Get();
    // A negative stored value is raised to 0 before the level is calculated from it.
    const int points = xp ? xp->Value() : std::max(SettingsStore::GetInt(Xp::Key, 0), 0);
    s["experience"] = points;
    s["level"] = xp ? xp->Level() : Xp::CalculateCurrentLevel(Xp::FillXpTable(Xp::TableLength), points);

    nlohmann::json progress = nlohmann::json::object(), equipped = nlohmann::json::object();
    // Indexed by slot number, so it needs an entry for each slot below Item::SubTypeCount, in the
    // same order.
    static const char* const kSlots[] = {"arrow", "bow", "armor"};
    if (const Inventory* inventory = Inventory::Instance()) {
        // The two lists run in parallel; the loop stops at the shorter one.
        for (size_t i = 0; i < inventory->items.size() && i < inventory->progress.size(); ++i)
            progress[ShortName(inventory->items[i])] = inventory->progress[i];
        for (int slot = 0; slot < Item::SubTypeCount; ++slot)
            if (const Item* item = inventory->equippedItems[static_cast<size_t>(slot)])
                equipped[kSlots[slot]] = ShortName(item);
    } else {
        // An item's position in this list is the number used in its store keys, so the order
        // matters. Items with no stored progress are left out here, while the live inventory
        // reports each item that has a progress entry.
        const std::vector<std::string> names = InventoryItemNames();
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string key = Inventory::ProgressKey(static_cast<int>(i));
            if (SettingsStore::HasKey(key)) progress[names[i]] = SettingsStore::GetFloat(key);
        }
        for (int slot = 0; slot < Item::SubTypeCount; ++slot) {
            const int index = SettingsStore::GetInt(Inventory::EquippedKey(slot), -1);
            // The default of -1 means nothing is equipped; an index past the names is left out as
            // well.
            if (index >= 0 && index < static_cast<int>(names.size())) equipped[kSlots[slot]] = names[static_cast<size_t>(index)];
        }
    }
    s["itemProgress"] = progress;
    s["equipped"] = equipped;
    s["recentlyUnlockedItem"] = SettingsStore::GetInt(Inventory::RecentlyUnlockedKey, -1);

    nlohmann::json difficulties = nlohmann::json::object();
    int earned = 0;
    for (const std::string& name : Assets::Names(kQuestKind)) {
        std::string error;
        const Quest* quest = Assets::TryLoad<Quest>("@data/quests/" + name, error);
        // A quest that fails to load is left out of both the difficulties and the sum.
        if (!quest) continue;
        const int d = quest->GetDifficulty();
        difficulties[quest->AssetName()] = d;
        // The report keeps the raw difficulty, but the sum takes it clamped: with a maximum of 3,
        // a difficulty of 5 adds 3 and -1 adds 0. The sum is used further down, when the scene has
        // no library.
        earned += std::clamp(d, 0, CharacterLibrary::maxRevenueFromQuest);
    }
    s["questDifficulty"] = difficulties;

    const CharacterLibrary* library = scene.FindFirst<CharacterLibrary>();
    nlohmann::json owned = nlohmann::json::array();
    if (library) {
        for (size_t i = 0; i < library->lockInfo.size(); ++i)
            if (library->lockInfo[i]) owned.push_back(static_cast<int>(i));
        s["skulls"] = library->SkullValue;
        s["selectedCharacter"] = library->selectedCharacter;
    } else {
        const std::vector<int> costs = CharacterCosts();
        int balance = earned;
        // Character 0 is owned without asking the store, and the minimum of one pass lists it even
        // when no prices could be read. Each owned character's price comes off the balance: 10
        // earned, prices 0, 4 and 7, and only number 1 bought leaves 6.
        for (size_t i = 0; i < std::max<size_t>(costs.size(), 1); ++i) {
            if (i > 0 && SettingsStore::GetInt(CharacterLibrary::OwnedKey(static_cast<int>(i)), 0) <= 0) continue;
            owned.push_back(static_cast<int>(i));
            if (i < costs.size()) balance -= costs[i];
        }
        s["skulls"] = balance;
        s["selectedCharacter"] = SettingsStore::GetInt(CharacterLibrary::SelectedKey, 0);
    }
    s["charactersOwned"] = owned;
    s["selectedCharacterName"] = CharacterLibrary::SelectedCharacterName;

    // Events sent once per installation are remembered in the store under their names.
    nlohmann::json once = nlohmann::json::array();
    constexpr std::string_view kOncePrefix = "GAnalytics-";
    // A key whose stored value is 0 does not count as sent. The prefix is cut off, leaving the
    // bare event name.
    for (const std::string& key : SettingsStore::Keys())
        if (key.starts_with(kOncePrefix) && SettingsStore::GetInt(key, 0) != 0) once.push_back(key.substr(kOncePrefix.size()));
    s["analyticsOnce"] = once;

    // Every event the analytics provider recorded and has not uploaded yet (all of them while
    // no endpoint is set), oldest first, without the fields every event carries.
    nlohmann::json events = nlohmann::json::array();
    const std::filesystem::path queue = DataFolder::Path() / AnalyticsSettings::FromProject().file;
    // Passing an error code keeps exists() from throwing; if the check fails, the file counts as
    // absent and the event list stays empty.
    std::error_code missing;
    if (const std::optional<std::string> text = std::filesystem::exists(queue, missing) ? ReadTextFile(queue) : std::nullopt) {
        size_t start = 0;
        while (start < text->size()) {
            size_t end = text->find('\n', start);
            // The last line may lack its newline; it then runs to the end of the text.
            if (end == std::string::npos) end = text->size();
            const nlohmann::json e = nlohmann::json::parse(text->substr(start, end - start), nullptr, false);
            // Moved on before the check below, since skipping a bad line would otherwise repeat it
            // forever. A blank or broken line is dropped and the ones after it are still read.
            start = end + 1;
            if (!e.is_object()) continue;
            nlohmann::json brief;
            for (const char* field : {"kind", "name", "status", "score", "value"})
                if (e.contains(field)) brief[field] = e[field];
            // An event with none of these fields is added as null, so the count of events still
            // matches the readable lines.
            events.push_back(brief);
        }
    }
    s["analyticsEvents"] = events;
    return s;
}

// Indents by two spaces and ends with a newline. The result and the error text come from
// ReplaceFileText.
bool WriteStateDump(const std::filesystem::path& file, const Scene& scene, std::string& error) {
    return ReplaceFileText(file, StateSummary(scene).dump(2) + "\n", error);
}

}  // namespace bf
