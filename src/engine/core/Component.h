#pragma once
// A component belongs to one scene object. Lookups on a component search its owner's hierarchy.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace bf {

class SceneObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    SceneObject& Owner() const { return *owner; }
    Transform& GetTransform() const;
    const std::string& Name() const;
    const TypeInfo& Type() const { return *type; }
    uint64_t CreationIndex() const { return creationIndex; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // The first T on this object or its parents.
    template <class T>
    T* FindInParents(bool includeInactive = false) const;
    // The first T on this object or its descendants, depth first.
    template <class T>
    T* FindInChildren(bool includeInactive = false) const;
    template <class T>
    void FindAllInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindAllInChildren(bool includeInactive = false) const;

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* owner = nullptr;
    const TypeInfo* type = nullptr;
    uint64_t creationIndex = 0;
};

}  // namespace bf
