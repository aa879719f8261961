#pragma once
// One quest of the world map: the mission scene it plays, the item its reward goes to and the
// reward by difficulty. Its difficulty is how often it has been completed, kept in the settings
// store under the name of the quest's data asset.
#include <string>
#include <vector>

namespace bf {

class Item;
template <class T>
class TypeBuilder;

class Quest {
public:
    std::string missionName;  // the mission scene, and its title entry in "Missions"
    const Item* reward = nullptr;
    std::vector<float> rewardToDifficultyMap;  // percent of unlock progress, by difficulty
    int minLevel = 1;  // the player level its marker asks for by default
    // Set only for quests made in code; a loaded quest is named after its file.
    std::string assetName;

    // The data asset's name, which keys the difficulty in the store.
    std::string AssetName() const;
    std::string DifficultyKey() const { return "questDifficulty" + AssetName(); }
    // Times completed; a stored negative count reads as never.
    int GetDifficulty() const;
    void CompleteQuest() const;
    // The table's entry at the difficulty; past the table its last entry; 0 for an empty table.
    float RewardAmount() const;

    static void Describe(TypeBuilder<Quest>& t);
};

}  // namespace bf
