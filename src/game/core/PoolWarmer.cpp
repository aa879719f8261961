/*
 * Builds a worklist once in OnStart, then lets each Update hand it to PoolManager::MakeSpares with
 * a cursor, `next`, which the call returns moved on. When the cursor reaches the end, the
 * component disables itself.
 */
#include "game/core/PoolWarmer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

void PoolWarmer::OnStart() {
    if (counts.size() != templates.size())
        LogWarning("PoolWarmer on '{}': {} templates but {} counts; the unmatched ones are left out", Owner().Name(),
                   templates.size(), counts.size());
    spares.clear();
    for (size_t i = 0; i < std::min(templates.size(), counts.size()); ++i)
        if (templates[i] && counts[i] > 0) spares.push_back({templates[i], static_cast<size_t>(counts[i])});
    next = 0;
}

void PoolWarmer::Update() {
    // The budget is at least 1, so a perFrame of zero or less still asks for progress instead of
    // leaving Update running without end.
    next = PoolManager::MakeSpares(spares, next, std::max(perFrame, 1));
    if (next >= spares.size()) SetEnabled(false);
}

void PoolWarmer::Describe(TypeBuilder<PoolWarmer>& t) {
    t.Field("templates", &PoolWarmer::templates).Field("counts", &PoolWarmer::counts).Field("perFrame", &PoolWarmer::perFrame);
}

}  // namespace bf
