#pragma once
// One piece of equipment (an arrow, a bow or an armor): its pictures, its effects, the progress
// it starts with and the object it puts into play.
#include <memory>
#include <string>
#include <vector>

#include "game/missions/ItemEffect.h"

namespace bf {

struct Sprite;
class Template;
template <class T>
class TypeBuilder;

class Item {
public:
    // The slots of the inventory, one item each.
    enum class ItemSubType { Arrow = 0, Bow = 1, Armor = 2 };
    static constexpr int SubTypeCount = 3;

    ItemSubType SubType = ItemSubType::Arrow;
    std::string descCategoryName;  // the language file's category of the description
    std::string descEntryName;     // its entry: "Name. What it does."
    std::shared_ptr<Sprite> UnlockImage;  // on coins, as a reward, the selector's filling picture
    std::shared_ptr<Sprite> LockImage;    // under the filling picture
    std::vector<ItemEffect> effects;      // an effect listed twice counts twice
    float startProgress = 0;              // 1 or more: unlocked from the first start
    // An arrow: the arrow the player shoots; a bow or an armor: the piece the archer wears.
    const Template* objectTemplate = nullptr;

    static void Describe(TypeBuilder<Item>& t);
};

}  // namespace bf
