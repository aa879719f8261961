#pragma once
// The transform of a UI element: a rectangle placed by anchors in its parent's rectangle.
// Local units are canvas units; on a screen-space canvas the world position is in screen pixels,
// origin bottom-left. The local position always holds the pivot's place, so moving the element
// through the Transform moves its anchored position with it.
#include <array>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Rect2D.h"

namespace bf {

template <class T>
class TypeBuilder;

class UIRect : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 AnchorMin() const { return anchorMin; }
    Vector2 AnchorMax() const { return anchorMax; }
    Vector2 Pivot() const { return pivot; }
    Vector2 SizeDelta() const { return sizeDelta; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);

    // The pivot's offset from the anchor reference point (the anchors' point under the pivot).
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);

    // The rectangle around the pivot, in local units.
    Rect2D Rect() const;
    // Sets the size along one axis, keeping the anchors (sizeDelta takes up the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> WorldCorners() const;
    // The x-y bounds of the world corners: on a screen-space canvas, where it is drawn in pixels.
    Rect2D WorldBounds() const;
    // The world point `world` (z ignored) in local units; false when the rectangle is seen
    // edge-on and has no area on the screen.
    bool ScreenToLocal(Vector2 world, Vector2& local) const;

    static void Describe(TypeBuilder<UIRect>& t);

    // Re-places the pivot after the parent's rectangle changed, keeping the anchored position.
    // Returns whether this element's own rectangle differs from the last time.
    bool Refresh();
    // Refresh of every UIRect below, top down.
    void RefreshChildren();

private:
    Rect2D ParentRect() const;
    Vector2 AnchorReference(const Rect2D& parentRect) const;
    void ChangeLayout(Vector2 newMin, Vector2 newMax, Vector2 newPivot, Vector2 newSizeDelta);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    // The parent and its rectangle that the local position was last placed against.
    Ref<Transform> placedIn;
    Rect2D placedInRect;
    bool placed = false;
};

}  // namespace bf
