/*
 * Stores the capsule's dimensions and reports each change through ShapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

namespace bf {

void CapsuleCollider::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    height = value;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // Out-of-range axes are clamped: -1 becomes 0 and 5 becomes 2.
    direction = std::clamp(axis, 0, 2);
    ShapeChanged();
}

}  // namespace bf
