#pragma once
// Cuts a subtree of UI to a rectangle: the object and everything below it draw only inside the
// object's own rectangle, and the pointer reaches them only there. A clip inside a clip cuts to
// where the two overlap. The cut is axis-aligned on the screen: a turned rectangle clips to its
// screen bounds.
#include "engine/core/Behaviour.h"
#include "engine/ui/Rect2D.h"

namespace bf {

template <class T>
class TypeBuilder;

class UIClip : public Behaviour {
public:
    // The rectangle in screen pixels (the bounds of its corners); empty without a UIRect.
    Rect2D ScreenRect() const;

    // The enabled clip on o, or null.
    static const UIClip* On(const SceneObject& o);
    // Where a and b overlap; an empty rectangle (zero size) when they do not.
    static Rect2D Intersect(const Rect2D& a, const Rect2D& b);

    static void Describe(TypeBuilder<UIClip>& t);
};

}  // namespace bf
