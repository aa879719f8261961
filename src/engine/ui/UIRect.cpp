/*
 * Keeps a rectangle at a fixed offset from its anchors while its parent's rectangle changes. The
 * local position is what is stored; the anchored position is derived from it and from the parent
 * rectangle remembered at the last placement. Refresh moves the element from the remembered
 * rectangle to the present one, and the layout setters go through ChangeLayout, which then
 * refreshes the elements below.
 */
#include "engine/ui/UIRect.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace bf {

Rect2D UIRect::ParentRect() const {
    const auto* p = dynamic_cast<const UIRect*>(Parent());
    return p ? p->Rect() : Rect2D{};
}

// With anchors at 0 and 1 and a pivot of 0.25, the reference lies a quarter of the way across the
// parent.
Vector2 UIRect::AnchorReference(const Rect2D& parentRect) const {
    const Vector2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
    return parentRect.Min() + parentRect.Size() * anchor;
}

Rect2D UIRect::Rect() const {
    // In a parent 200 wide, anchors at 0.25 and 0.75 with a sizeDelta of 10 give a width of 110.
    // Nothing is cached: each call works its way up through the parents.
    const Vector2 size = ParentRect().Size() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

bool UIRect::Refresh() {
    Transform* parentNow = Parent();
    const Rect2D parentRect = ParentRect();
    if (!placed || placedIn.Get() != parentNow) {
        // New here (or moved under another parent, world pose kept): adopt the place as it is.
        placed = true;
        placedIn.Reset(parentNow);
        placedInRect = parentRect;
        return true;
    }
    if (parentRect == placedInRect) return false;
    const Vector3 local = LocalPosition();
    // Say the anchors are on the right edge, at 100, and the pivot is at 80: the offset is -20. If
    // that edge moves to 150, the pivot goes to 130.
    const Vector2 anchored = Vector2(local) - AnchorReference(placedInRect);
    placedInRect = parentRect;
    const Vector2 p = AnchorReference(parentRect) + anchored;
    SetLocalPosition({p.x, p.y, local.z});
    return true;
}

void UIRect::RefreshChildren() {
    for (Transform* child : Children()) {
        if (auto* c = dynamic_cast<UIRect*>(child)) {
            // The result is not used to stop early, so the walk goes on below a child that did not
            // change.
            c->Refresh();
            c->RefreshChildren();
        }
    }
}

Vector2 UIRect::AnchoredPosition() const {
    // Measured against the rectangle the pivot was placed in: the value a re-layout keeps.
    const bool current = placed && placedIn.Get() == Parent();
    return Vector2(LocalPosition()) - AnchorReference(current ? placedInRect : ParentRect());
}

void UIRect::SetAnchoredPosition(Vector2 v) {
    // Brings placedInRect up to date first; otherwise v would be measured from a rectangle the
    // parent no longer has.
    Refresh();
    const Vector2 p = AnchorReference(placedInRect) + v;
    SetLocalPosition({p.x, p.y, LocalPosition().z});
}

void UIRect::ChangeLayout(Vector2 newMin, Vector2 newMax, Vector2 newPivot, Vector2 newSizeDelta) {
    // Must be read before the fields change, since the reference point depends on the anchors and
    // the pivot. Keeping this offset means that a new pivot shifts the rectangle: with point
    // anchors and a width of 100, going from pivot 0.5 to 0 moves it right by 50.
    const Vector2 anchored = AnchoredPosition();
    anchorMin = newMin;
    anchorMax = newMax;
    pivot = newPivot;
    sizeDelta = newSizeDelta;
    SetAnchoredPosition(anchored);
    RefreshChildren();
}

void UIRect::SetAnchorMin(Vector2 v) { ChangeLayout(v, anchorMax, pivot, sizeDelta); }
void UIRect::SetAnchorMax(Vector2 v) { ChangeLayout(anchorMin, v, pivot, sizeDelta); }
void UIRect::SetAnchors(Vector2 min, Vector2 max) { ChangeLayout(min, max, pivot, sizeDelta); }
void UIRect::SetPivot(Vector2 v) { ChangeLayout(anchorMin, anchorMax, v, sizeDelta); }
void UIRect::SetSizeDelta(Vector2 v) { ChangeLayout(anchorMin, anchorMax, pivot, v); }

void UIRect::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    Vector2 delta = sizeDelta;
    // The inverse of the size formula in Rect: for a size of 150 in a parent 200 wide with anchors
    // 0 and 1, the delta is -50.
    delta[i] = size - ParentRect().Size()[i] * (anchorMax[i] - anchorMin[i]);
    SetSizeDelta(delta);
}

std::array<Vector3, 4> UIRect::WorldCorners() const {
    const Rect2D r = Rect();
    const Matrix4& m = LocalToWorld();
    auto corner = [&](float x, float y) { return Vector3(m * Vector4(x, y, 0, 1)); };
    return {corner(r.x, r.y), corner(r.x, r.y + r.height), corner(r.x + r.width, r.y + r.height),
            corner(r.x + r.width, r.y)};
}

Rect2D UIRect::WorldBounds() const {
    const auto corners = WorldCorners();
    Vector2 lo(corners[0].x, corners[0].y), hi = lo;
    for (const Vector3& c : corners) {
        lo = Vector2(std::min(lo.x, c.x), std::min(lo.y, c.y));
        hi = Vector2(std::max(hi.x, c.x), std::max(hi.y, c.y));
    }
    return Rect2D::FromMinMax(lo, hi);
}

bool UIRect::ScreenToLocal(Vector2 world, Vector2& local) const {
    // Solve world.xy = M.xy * (x, y, 0, 1) for x and y.
    const Matrix4& m = LocalToWorld();
    // The matrix is indexed column first, so a and b form the x row and c and d the y row. The
    // inverse below assumes a local z of 0.
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    const float px = world.x - m[3][0], py = world.y - m[3][1];
    local = {(d * px - b * py) / det, (a * py - c * px) / det};
    return true;
}

}  // namespace bf
