#pragma once
// A box collider: centre and size in the object's local space.
#include "engine/physics/Collider.h"

namespace bf {

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ShapeKind::Box) {}
    const Vector3& Size() const { return size; }
    void SetSize(const Vector3& value);  // metres, before the object's scale
};

}  // namespace bf
