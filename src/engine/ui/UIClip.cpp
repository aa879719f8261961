/*
 * Supplies the screen rectangle of a clip, finds the enabled clip on an object, and overlaps two
 * rectangles so that nested clips can be narrowed step by step.
 */
#include "engine/ui/UIClip.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/UIRect.h"

namespace bf {

Rect2D UIClip::ScreenRect() const {
    const auto* rect = dynamic_cast<const UIRect*>(&GetTransform());
    return rect ? rect->WorldBounds() : Rect2D{};
}

const UIClip* UIClip::On(const SceneObject& o) {
    const auto* clip = o.GetComponent<UIClip>();
    return clip && clip->IsActiveAndEnabled() ? clip : nullptr;
}

Rect2D UIClip::Intersect(const Rect2D& a, const Rect2D& b) {
    const Vector2 lo(std::max(a.x, b.x), std::max(a.y, b.y));
    const Vector2 hi(std::min(a.x + a.width, b.x + b.width), std::min(a.y + a.height, b.y + b.height));
    // Rectangles that only touch count as apart, and the size never goes negative.
    if (hi.x <= lo.x || hi.y <= lo.y) return {lo.x, lo.y, 0, 0};
    return Rect2D::FromMinMax(lo, hi);
}

}  // namespace bf
