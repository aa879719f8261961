#pragma once
// A sphere collider; its radius follows the largest axis of the object's scale.
#include "engine/physics/Collider.h"

namespace bf {

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(ShapeKind::Sphere) {}
    float Radius() const { return radius; }
    void SetRadius(float value);  // metres, before the object's scale; may change at run time
};

}  // namespace bf
