#include "engine/data/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/missions/Inventory.h"
#include "game/missions/Item.h"

namespace bf {

void RegisterMissionTypes(TypeRegistry& r) {
    r.Enum<ItemEffect>("ItemEffect", {{"DoubleXp", ItemEffect::DoubleXp},
                                      {"NonStandableEnemies", ItemEffect::NonStandableEnemies},
                                      {"LegsBreaker", ItemEffect::LegsBreaker},
                                      {"Fire", ItemEffect::Fire},
                                      {"Perforation", ItemEffect::Perforation},
                                      {"EasyHeadshot", ItemEffect::EasyHeadshot},
                                      {"Armor", ItemEffect::Armor}});
    r.Enum<Item::ItemSubType>("Item.ItemSubType", {{"Arrow", Item::ItemSubType::Arrow},
                                                   {"Bow", Item::ItemSubType::Bow},
                                                   {"Armor", Item::ItemSubType::Armor}});
    r.DataAsset<Item>("Item");
    r.Component<Inventory>("Inventory");
}

}  // namespace bf
