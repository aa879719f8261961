#pragma once
// Queries on the active scene's physics world. Results go into the caller's buffers; nothing is
// allocated per query. A scene without a physics world answers with no hits.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/physics/PhysicsSettings.h"

namespace bf {

class Collider;
class RigidBody;
class PhysicsWorld;

enum class QueryTriggers { Use, Ignore };

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
    RigidBody* rigidBody = nullptr;
};

struct Physics {
    // The closest hit along the ray within maxDistance, on the layers of layerMask.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, uint32_t layerMask = kAllLayers,
                        QueryTriggers triggers = QueryTriggers::Use);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Use);
    // Every collider the ray crosses, in no particular order; at most capacity of them (the
    // closest ones). Returns how many were written.
    static int RaycastAll(const Ray& ray, RaycastHit* buffer, int capacity, float maxDistance = Infinity,
                          uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Use);
    // Colliders touching the sphere or the capsule between p0 and p1, at most capacity of them.
    static int OverlapSphere(const Vector3& center, float radius, Collider** buffer, int capacity,
                             uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Use);
    static int OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius, Collider** buffer, int capacity,
                              uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Use);

    static Vector3 Gravity();
    // The active scene's world, or null.
    static PhysicsWorld* ActiveWorld();
};

}  // namespace bf
