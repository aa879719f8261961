#pragma once
// Fades, locks or lets the pointer through a whole subtree of UI at once.
#include "engine/core/Behaviour.h"

namespace bf {

template <class T>
class TypeBuilder;
class SceneObject;

class CanvasGroup : public Behaviour {
public:
    float alpha = 1;              // multiplies the alpha of everything below
    bool interactable = true;     // buttons and sliders below take no input when false
    bool blocksRaycasts = true;   // false: the pointer passes through everything below
    bool ignoreGroupsAbove = false;

    // Along the object and its parents, over enabled groups (stopping at ignoreGroupsAbove).
    static float AlphaOf(const SceneObject& o);
    static bool InteractableOf(const SceneObject& o);

    static void Describe(TypeBuilder<CanvasGroup>& t);
};

}  // namespace bf
