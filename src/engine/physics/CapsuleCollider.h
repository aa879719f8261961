#pragma once
// A capsule collider along one local axis: a cylinder with two half-sphere caps.
#include "engine/physics/Collider.h"

namespace bf {

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(ShapeKind::Capsule) {}
    float Radius() const { return radius; }
    void SetRadius(float value);  // metres, before the object's scale
    // End to end, caps included; a height below twice the radius makes a sphere.
    float Height() const { return height; }
    void SetHeight(float value);
    int Direction() const { return direction; }
    void SetDirection(int axis);  // 0 x, 1 y, 2 z
};

}  // namespace bf
