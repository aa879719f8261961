#pragma once
// What a collision callback is told. Valid only during the callback.
#include "engine/core/Math.h"

namespace bf {

class Collider;
class RigidBody;

struct ContactPoint {
    Vector3 point{0};
    Vector3 normal{0};      // unit, pointing from the other collider towards this one
    float separation = 0;   // metres, negative when the two overlap
};

struct Contact {
    Collider* collider = nullptr;      // the other collider
    RigidBody* rigidBody = nullptr;    // the other collider's body; null for a static collider
    Collider* thisCollider = nullptr;  // the receiver's own collider
    Vector3 relativeVelocity{0};       // this body's velocity minus the other's, metres per second
    int pointCount = 0;
    ContactPoint points[4];
};

}  // namespace bf
