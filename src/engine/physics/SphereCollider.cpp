/*
 * Stores the radius before calling ShapeChanged, which therefore sees the new value.
 */
#include "engine/physics/SphereCollider.h"

namespace bf {

void SphereCollider::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

}  // namespace bf
