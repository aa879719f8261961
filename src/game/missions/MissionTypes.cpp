/*
 * Registers the mission enums, data assets and components with the type registry under text names.
 * The enums come first, then the assets and components, with the kinds of goal after GoalBase.
 */
#include "engine/data/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/missions/BubbleType.h"
#include "game/missions/CharacterLibrary.h"
#include "game/missions/CharacterLibraryAgent.h"
#include "game/missions/Coin.h"
#include "game/missions/CoinFactory.h"
#include "game/missions/GoalBase.h"
#include "game/missions/GoalEscort.h"
#include "game/missions/GoalFillBar.h"
#include "game/missions/GoalKills.h"
#include "game/missions/GoalZone.h"
#include "game/missions/Inventory.h"
#include "game/missions/Item.h"
#include "game/missions/ItemSelector.h"
#include "game/missions/Map.h"
#include "game/missions/PlayerSpawner.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestMarker.h"
#include "game/missions/QuestMarkerLight.h"
#include "game/missions/QuestView.h"
#include "game/missions/Wallet.h"
#include "game/missions/NPC.h"
#include "game/missions/NPCSpawner.h"
#include "game/missions/XPParticle.h"
#include "game/missions/Xp.h"

namespace bf {

// Each string is the name the type is registered under, separate from the C++ identifier. Renaming
// a class therefore leaves its registered name alone, while changing the string changes the name
// that lookups must use.
void RegisterMissionTypes(TypeRegistry& r) {
    // The pairs are written out by hand, not derived from the enum, so a new enumerator needs its
    // own entry here to have a name.
    r.Enum<ItemEffect>("ItemEffect", {{"DoubleXp", ItemEffect::DoubleXp},
                                      {"NonStandableEnemies", ItemEffect::NonStandableEnemies},
                                      {"LegsBreaker", ItemEffect::LegsBreaker},
                                      {"Fire", ItemEffect::Fire},
                                      {"Perforation", ItemEffect::Perforation},
                                      {"EasyHeadshot", ItemEffect::EasyHeadshot},
                                      {"Armor", ItemEffect::Armor}});
    // The dotted name carries the enclosing class and keeps this enum apart from other types. Its
    // "Armor" is a separate value from the "Armor" of ItemEffect.
    r.Enum<Item::ItemSubType>("Item.ItemSubType", {{"Arrow", Item::ItemSubType::Arrow},
                                                   {"Bow", Item::ItemSubType::Bow},
                                                   {"Armor", Item::ItemSubType::Armor}});
    r.Enum<GoalType>("GoalType", {{"Kills", GoalType::Kills}, {"StayAtPosition", GoalType::StayAtPosition},
                                  {"Escort", GoalType::Escort}});
    r.Enum<BubbleType>("BubbleType", {{"One", BubbleType::One}, {"Two", BubbleType::Two},
                                      {"Five", BubbleType::Five}, {"PercentFive", BubbleType::PercentFive}});
    // Item and Quest are registered as data assets, not components: Quest, for one, is a plain
    // class without Behaviour and takes its name from its asset.
    r.DataAsset<Item>("Item");
    r.Component<Inventory>("Inventory");
    r.Component<Xp>("Xp");
    r.Component<XPParticle>("XPParticle");
    r.Component<Coin>("Coin");
    r.Component<CoinFactory>("CoinFactory");
    r.Component<GoalBase>("GoalBase");
    r.DataAsset<Quest>("Quest");
    r.Component<QuestMarker>("QuestMarker");
    r.Component<QuestMarkerLight>("QuestMarkerLight");
    r.Component<QuestView>("QuestView");
    r.Component<Map>("Map");
    r.Component<CharacterLibraryAgent>("CharacterLibraryAgent");
    r.Component<CharacterLibrary>("CharacterLibrary");
    r.Component<Wallet>("Wallet");
    r.Component<PlayerSpawner>("PlayerSpawner");
    r.Component<ItemSelector>("ItemSelector");
    // The second type argument ties each kind of goal to GoalBase, registered above. A new kind of
    // goal needs the same argument; GoalZone and the other components are registered without a
    // base.
    r.Component<GoalKills, GoalBase>("GoalKills");
    r.Component<GoalFillBar, GoalBase>("GoalFillBar");
    r.Component<GoalEscort, GoalBase>("GoalEscort");
    r.Component<GoalZone>("GoalZone");
    r.Component<NPC>("NPC");
    r.Component<NPCSpawner>("NPCSpawner");
}

}  // namespace bf
