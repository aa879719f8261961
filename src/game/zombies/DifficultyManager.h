#pragma once
// The running mission's difficulty for every table indexed by it (coin chances, waves, ...):
// the stored difficulty of the quest chosen on the map, or the scene's fixed value while no
// quest was chosen.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;

class DifficultyManager : public Behaviour {
public:
    static inline Ref<DifficultyManager> instance;

    int debugDifficulty = 0;  // the difficulty of a mission started without a quest

    // Clamped to [0, maxDifficultyInclusive]; without a quest and without a manager, 0.
    static int GetDifficulty(int maxDifficultyInclusive);
    // The entry of a per-difficulty table, its last one past its end; an empty table reads as
    // the zero value.
    template <class T>
    static T ForDifficulty(const std::vector<T>& table) {
        if (table.empty()) return T{};
        return table[static_cast<size_t>(GetDifficulty(static_cast<int>(table.size()) - 1))];
    }

    void OnCreate() override;

    static void Describe(TypeBuilder<DifficultyManager>& t);
};

}  // namespace bf
