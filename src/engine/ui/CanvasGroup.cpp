/*
 * Combines the canvas groups on an object and its ancestors by walking up the parents, multiplying
 * alpha values and and-ing interactable flags.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"

namespace bf {
namespace {
template <class F>
void ForEachGroup(const SceneObject& o, F&& f) {
    for (const Transform* t = &o.GetTransform(); t; t = t->Parent()) {
        const auto* g = t->Owner().GetComponent<CanvasGroup>();
        if (!g || !g->IsActiveAndEnabled()) continue;
        f(*g);
        // Tested after the call, so the group that ends the walk still counts itself; a disabled
        // group cannot end it.
        if (g->ignoreGroupsAbove) return;
    }
}
}  // namespace

float CanvasGroup::AlphaOf(const SceneObject& o) {
    float a = 1;
    ForEachGroup(o, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::InteractableOf(const SceneObject& o) {
    bool on = true;
    ForEachGroup(o, [&](const CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

}  // namespace bf
