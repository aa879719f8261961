#pragma once
// An arrow, bow or armor: which slot it goes into, the effects it brings and the 3-D object
// made from it (the arrow shot, the model on the character).
#include <vector>

namespace bf {

class Template;
template <class T>
class TypeBuilder;

enum class ItemEffect { DoubleXp = 0, NonStandableEnemies = 1, LegsBreaker = 2, Fire = 3, Perforation = 4, EasyHeadshot = 5, Armor = 6 };

class Item {
public:
    enum class ItemSubType { Arrow = 0, Bow = 1, Armor = 2 };

    ItemSubType SubType = ItemSubType::Arrow;
    std::vector<ItemEffect> effects;  // an effect listed twice counts twice
    float startProgress = 1;          // unlock progress before any saved one; 1 or more: unlocked
    const Template* objectTemplate = nullptr;

    static void Describe(TypeBuilder<Item>& t);
};

}  // namespace bf
