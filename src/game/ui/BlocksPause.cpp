/*
 * Answers whether pausing is blocked, from a count of enabled components and a list of check
 * functions.
 */
#include "game/ui/BlocksPause.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"

namespace bf {

bool BlocksPause::Any() {
    return active > 0 || std::any_of(checks.begin(), checks.end(), [](bool (*c)()) { return c(); });
}

void BlocksPause::AddCheck(bool (*blocks)()) {
    // Null is ignored, and adding the same function twice has no effect.
    if (blocks && std::find(checks.begin(), checks.end(), blocks) == checks.end()) checks.push_back(blocks);
}

void BlocksPause::OnEnable() { ++active; }

// The floor of zero keeps an unmatched disable from cancelling a later enable.
void BlocksPause::OnDisable() { active = std::max(0, active - 1); }

void BlocksPause::Describe(TypeBuilder<BlocksPause>&) {}

}  // namespace bf
