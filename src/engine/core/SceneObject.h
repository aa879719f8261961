#pragma once
// A named node of a scene: tag, layer, active flag, a Transform and an ordered list of components.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace bf {

class Scene;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string t) { tag = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag == t; }
    int Layer() const { return layer; }
    void SetLayer(int layer);

    Transform& GetTransform() const { return *transform; }
    Scene& GetScene() const { return *scene; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);

    // Survives scene loads (moved into the next scene with its children).
    void KeepAcrossScenes();
    bool IsKeptAcrossScenes() const { return keepAcrossScenes; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), TypeOf<T>());
        return ref;
    }
    // For loaders: creates a component of a registered type.
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components)
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    template <class T>
    T* FindInParents(bool includeInactive = false) const {
        for (const Transform* t = transform; t; t = t->Parent()) {
            const SceneObject& o = t->Owner();
            if (!includeInactive && !o.activeInHierarchy) continue;
            if (T* found = o.GetComponent<T>()) return found;
        }
        return nullptr;
    }
    template <class T>
    T* FindInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (T* found = GetComponent<T>()) return found;
        for (Transform* child : transform->Children())
            if (T* found = child->Owner().FindInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    void FindAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return;
        GetComponents<T>(out);
        for (Transform* child : transform->Children()) child->Owner().FindAllInChildren<T>(out, includeInactive);
    }
    template <class T>
    std::vector<T*> FindAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        FindAllInChildren<T>(out, includeInactive);
        return out;
    }

    // True while a loader is still filling this object's tree; hooks wait until it is done.
    bool IsUnderConstruction() const { return underConstruction; }

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    friend class Behaviour;
    SceneObject(Scene& scene, std::string name, std::unique_ptr<Transform> transform);

    void Attach(std::unique_ptr<Component> component, const TypeInfo& type);
    // Recomputes activeInHierarchy for this subtree and runs OnCreate/OnEnable/OnDisable.
    void RefreshActivation();
    // First pass: the new state of every object in the subtree, changed ones collected.
    void ComputeActivation(std::vector<SceneObject*>& changed);
    // Second pass: the behaviours' hooks, now that the whole tree knows its state.
    void RunActivationHooks();
    std::unique_ptr<Component> TakeComponent(Component& c);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool keepAcrossScenes = false;
    bool underConstruction = false;
    Scene* scene;
    Transform* transform;  // also the first entry of components
    std::vector<std::unique_ptr<Component>> components;
};

template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}
template <class T>
void Component::GetComponents(std::vector<T*>& out) const {
    owner->GetComponents<T>(out);
}
template <class T>
T* Component::FindInParents(bool includeInactive) const {
    return owner->FindInParents<T>(includeInactive);
}
template <class T>
T* Component::FindInChildren(bool includeInactive) const {
    return owner->FindInChildren<T>(includeInactive);
}
template <class T>
void Component::FindAllInChildren(std::vector<T*>& out, bool includeInactive) const {
    owner->FindAllInChildren<T>(out, includeInactive);
}
template <class T>
std::vector<T*> Component::FindAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    owner->FindAllInChildren<T>(out, includeInactive);
    return out;
}

}  // namespace bf

#include "engine/core/TypeInfoImpl.h"
