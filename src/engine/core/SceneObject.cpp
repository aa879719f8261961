/*
 * Implements the scene node: its components, its place in the activation of the tree, and the swap
 * of its transform. A change of the active flag goes through the scene, which calls
 * ComputeActivation for the states and then RunActivationHooks for the behaviours. Entry 0 of
 * `components` is the transform from construction on, and the `transform` pointer has to follow
 * whenever that entry is replaced.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace bf {

// The first transform is wired up by hand, because Attach expects an existing one to take over
// from.
SceneObject::SceneObject(Scene& s, std::string n, std::unique_ptr<Transform> t) : name(std::move(n)), scene(&s) {
    transform = t.get();
    transform->owner = this;
    transform->type = &TypeOf<Transform>();
    transform->creationIndex = s.NextCreationIndex();
    components.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

// Both limits are valid: 0 and 31 are accepted, while -1 and 32 log an error and leave the layer
// as it was.
void SceneObject::SetLayer(int newLayer) {
    if (newLayer < 0 || newLayer > 31) {
        LogError("layer {} of '{}' is outside 0..31", newLayer, name);
        return;
    }
    if (layer == newLayer) return;
    layer = newLayer;
    for (size_t i = 0; i < components.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(components[i].get())) b->OnLayerChanged();
}

// Sets only this object's own flag. Under an inactive parent the state in the hierarchy stays
// false, and no hooks run until the parent becomes active.
void SceneObject::SetActive(bool active) {
    if (activeSelf == active) return;
    activeSelf = active;
    RefreshActivation();
}

void SceneObject::KeepAcrossScenes() {
    // Only whole trees move between scenes: keeping a child keeps its root.
    Transform& root = transform->Root();
    root.Owner().keepAcrossScenes = true;
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        LogError("type {} cannot be created on '{}'", type.name, name);
        return nullptr;
    }
    return type.create(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    component->owner = this;
    component->type = &type;
    component->creationIndex = scene->NextCreationIndex();
    if (type.isTransform) {
        // A UIRect takes the place of the plain Transform, keeping pose and hierarchy.
        auto* replacement = static_cast<Transform*>(component.get());
        Transform* old = transform;
        replacement->localPosition = old->localPosition;
        replacement->localRotation = old->localRotation;
        replacement->localScale = old->localScale;
        replacement->parent = old->parent;
        replacement->children = std::move(old->children);
        for (Transform* child : replacement->children) child->parent = replacement;
        // Replaced in place, so the object keeps its position among its siblings.
        if (old->parent) std::replace(old->parent->children.begin(), old->parent->children.end(), old, replacement);
        replacement->MarkDirty();
        transform = replacement;
        // This frees the old transform, so everything taken from `old` must be read before this
        // line.
        components[0] = std::move(component);
        return;
    }
    Component* added = component.get();
    components.push_back(std::move(component));
    // Comes after the push, so hooks that run from here already find the component on its object.
    if (auto* b = dynamic_cast<Behaviour*>(added)) b->RefreshLive();
}

// Reads the parent's state, so parents must be settled before their children, as the recursion
// does. No hook runs here. If a parent turns active above a child whose own flag is off, the child
// stays inactive and is not collected, and the grandchildren then stay inactive too.
void SceneObject::ComputeActivation(std::vector<SceneObject*>& changed) {
    if (underConstruction) return;
    const Transform* parent = transform->Parent();
    const bool now = activeSelf && (!parent || parent->Owner().activeInHierarchy) && !destroyRequested;
    if (now != activeInHierarchy) {
        activeInHierarchy = now;
        changed.push_back(this);
    }
    for (size_t i = 0; i < transform->children.size(); ++i) transform->children[i]->Owner().ComputeActivation(changed);
}

// With components T, A, B and A removing itself at index 1, B moves down to 1. The index drops to
// 0, the loop raises it to 1 again, and B gets its turn.
void SceneObject::RunActivationHooks() {
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!b) continue;
        if (!activeInHierarchy) b->StopAllRoutines();
        b->RefreshLive();
        // A hook that destroyed a component moved the later ones down: visit this place again
        // (a behaviour visited twice is left as it is).
        if (i >= components.size() || components[i].get() != c) --i;
    }
}

void SceneObject::RefreshActivation() {
    SceneObject* self = this;
    scene->RefreshActivation(std::span<SceneObject* const>(&self, 1));
}
// Passes ownership to the caller and moves later components down one place. Returns null if c is
// not in the list.
std::unique_ptr<Component> SceneObject::TakeComponent(Component& c) {
    auto it = std::find_if(components.begin(), components.end(), [&](const auto& p) { return p.get() == &c; });
    if (it == components.end()) return nullptr;
    std::unique_ptr<Component> taken = std::move(*it);
    components.erase(it);
    return taken;
}

}  // namespace bf
