#pragma once

namespace bf {

// What an equipped item adds to play; counted by Inventory::EffectCount.
enum class ItemEffect { DoubleXp = 0, NonStandableEnemies = 1, LegsBreaker = 2, Fire = 3, Perforation = 4, EasyHeadshot = 5, Armor = 6 };

}  // namespace bf
