/*
 * Derives a quest's difficulty and reward from one stored counter. CompleteQuest raises it, and
 * RewardAmount reads it back through GetDifficulty as a table index.
 */
#include "game/missions/Quest.h"

#include <algorithm>

#include "engine/data/Assets.h"
#include "engine/data/TypeRegistry.h"
#include "engine/platform/SettingsStore.h"
#include "game/missions/Item.h"

namespace bf {

std::string Quest::AssetName() const {
    if (!assetName.empty()) return assetName;
    const std::string* name = Assets::NameOf(this);
    if (!name) return {};
    // Keeps the part after the last slash: "quests/forest" becomes "forest". Renaming the asset
    // changes the key, and the count starts from 0 again.
    const size_t slash = name->find_last_of('/');
    return slash == std::string::npos ? *name : name->substr(slash + 1);
}

int Quest::GetDifficulty() const { return std::max(0, SettingsStore::GetInt(DifficultyKey(), 0)); }

// Builds on the clamped count, so a stored -3 becomes 1.
void Quest::CompleteQuest() const { SettingsStore::SetInt(DifficultyKey(), GetDifficulty() + 1); }

float Quest::RewardAmount() const {
    // Also keeps the clamp below valid, as last would be -1.
    if (rewardToDifficultyMap.empty()) return 0;
    const int last = static_cast<int>(rewardToDifficultyMap.size()) - 1;
    // A table of {10, 5, 2} at difficulty 5 uses index 2 and gives 2.
    return rewardToDifficultyMap[static_cast<size_t>(std::clamp(GetDifficulty(), 0, last))];
}

void Quest::Describe(TypeBuilder<Quest>& t) {
    t.Field("missionName", &Quest::missionName)
        .Field("reward", &Quest::reward)
        .Field("rewardToDifficultyMap", &Quest::rewardToDifficultyMap)
        .Field("minLevel", &Quest::minLevel);
}

}  // namespace bf
