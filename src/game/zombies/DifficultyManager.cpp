#include "game/zombies/DifficultyManager.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestView.h"

namespace bf {

int DifficultyManager::GetDifficulty(int maxDifficultyInclusive) {
    const DifficultyManager* manager = instance.Get();
    // The quest chosen on the map, as often as it has been completed; else the scene's own.
    const Quest* quest = QuestView::currentQuest;
    const int difficulty = quest ? quest->GetDifficulty() : manager ? manager->debugDifficulty : 0;
    return std::clamp(difficulty, 0, std::max(maxDifficultyInclusive, 0));
}

void DifficultyManager::OnCreate() { instance.Reset(this); }

void DifficultyManager::Describe(TypeBuilder<DifficultyManager>& t) {
    t.Field("debugDifficulty", &DifficultyManager::debugDifficulty);
}

}  // namespace bf
