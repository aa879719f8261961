/*
 * Reads the item names directly from the inventory template's JSON; a template that does not load
 * or lacks the expected lists gives no names.
 */
#include "game/missions/InventoryItems.h"

#include <nlohmann/json.hpp>

#include "engine/data/Assets.h"
#include "engine/data/Template.h"

namespace bf {

std::vector<std::string> InventoryItemNames() {
    std::vector<std::string> names;
    std::string error;
    const Template* inventory = Assets::TryLoad<Template>("@templates/missions/inventory", error);
    if (!inventory) return names;
    const nlohmann::json& doc = inventory->Root();
    if (!doc.is_object() || !doc.contains("components") || !doc["components"].is_array()) return names;
    for (const nlohmann::json& c : doc["components"]) {
        if (!c.is_object() || c.value("type", "") != "Inventory" || !c.contains("items") || !c["items"].is_array()) continue;
        for (const nlohmann::json& item : c["items"]) {
            // An entry that is no string still adds an empty name, so later names keep their
            // index.
            const std::string ref = item.is_string() ? item.get<std::string>() : "";
            // "@items/wood_arrow" gives "wood_arrow". With neither sign present npos + 1 wraps to
            // 0 and the whole text is kept.
            names.push_back(ref.substr(ref.find_last_of("/@") + 1));
        }
    }
    return names;
}

}  // namespace bf
