#include "game/zombies/DifficultyManager.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"

namespace bf {

int DifficultyManager::GetDifficulty(int maxDifficultyInclusive) {
    const DifficultyManager* manager = instance.Get();
    const int difficulty = manager ? manager->debugDifficulty : 0;
    return std::clamp(difficulty, 0, std::max(maxDifficultyInclusive, 0));
}

void DifficultyManager::OnCreate() { instance.Reset(this); }

void DifficultyManager::Describe(TypeBuilder<DifficultyManager>& t) {
    t.Field("debugDifficulty", &DifficultyManager::debugDifficulty);
}

}  // namespace bf
