/*
 * The scene is walked first and its matches stored, and only then are they moved, so no child list
 * changes while it is being iterated.
 */
#include "game/scenery/ChildCollector.h"

#include "engine/core/Scene.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

namespace {

void Walk(Transform& t, const std::string& prefix, std::vector<SceneObject*>& out) {
    // An inactive object ends the walk of its whole branch.
    if (!t.Owner().ActiveInHierarchy()) return;
    if (t.Owner().Name().rfind(prefix, 0) == 0) out.push_back(&t.Owner());
    for (Transform* child : t.Children()) Walk(*child, prefix, out);
}

}  // namespace

std::vector<SceneObject*> ChildCollector::Collect() {
    std::vector<SceneObject*> found;
    for (SceneObject* root : Owner().GetScene().RootObjects()) Walk(root->GetTransform(), startsWith, found);
    Transform& self = GetTransform();
    std::vector<SceneObject*> moved;
    for (SceneObject* o : found) {
        Transform& t = o->GetTransform();
        // Under itself would make a loop: the collector and its ancestors stay where they are.
        bool ancestor = false;
        for (Transform* p = &self; p; p = p->Parent()) ancestor = ancestor || p == &t;
        if (ancestor || t.Parent() == &self) continue;
        // A match nested under another match is moved as well, so both end up as direct children
        // of the collector.
        t.SetParent(&self, true);
        moved.push_back(o);
    }
    return moved;
}

void ChildCollector::Describe(TypeBuilder<ChildCollector>& t) {
    t.Field("startsWith", &ChildCollector::startsWith).Method("Collect", &ChildCollector::CollectNow);
}

}  // namespace bf
