/*
 * Stores the box size as given and reports it through ShapeChanged.
 */
#include "engine/physics/BoxCollider.h"

namespace bf {

void BoxCollider::SetSize(const Vector3& value) {
    size = value;
    ShapeChanged();
}

}  // namespace bf
