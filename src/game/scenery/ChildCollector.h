#pragma once
// Gathers the scene's objects whose names start with a prefix under its own object: a tool for
// tidying a level while it is built.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace bf {

template <class T>
class TypeBuilder;

class ChildCollector : public Behaviour {
public:
    std::string startsWith;  // the name prefix to collect

    // Every active object of the scene whose name starts with startsWith, in hierarchy order,
    // becomes a child of this object (keeping its place in the world). The collector itself and
    // its ancestors are never moved under it, nor objects that already are its children.
    // Returns the objects moved.
    std::vector<SceneObject*> Collect();
    void CollectNow() { Collect(); }

    static void Describe(TypeBuilder<ChildCollector>& t);
};

}  // namespace bf
