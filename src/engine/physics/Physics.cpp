/*
 * Static entry points that look up the active scene's world afresh on each call and pass the query
 * on unchanged. Since no world pointer is kept, a call made after the active scene changes goes to
 * the new scene's world. With no scene or no world, ray tests return false, counting queries
 * return 0 and Gravity falls back to a default.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace bf {

PhysicsWorld* Physics::ActiveWorld() {
    Scene* s = Scene::Active();
    return s ? s->Service<PhysicsWorld>() : nullptr;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = ActiveWorld();
    // Without a world the call short-circuits and hit keeps whatever the caller had in it.
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastAll(const Ray& ray, RaycastHit* buffer, int capacity, float maxDistance, uint32_t layerMask,
                        QueryTriggers triggers) {
    PhysicsWorld* w = ActiveWorld();
    return w ? w->RaycastAll(ray, buffer, capacity, maxDistance, layerMask, triggers) : 0;
}

int Physics::OverlapSphere(const Vector3& center, float radius, Collider** buffer, int capacity, uint32_t layerMask,
                           QueryTriggers triggers) {
    PhysicsWorld* w = ActiveWorld();
    return w ? w->OverlapSphere(center, radius, buffer, capacity, layerMask, triggers) : 0;
}

int Physics::OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius, Collider** buffer, int capacity,
                            uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* w = ActiveWorld();
    return w ? w->OverlapCapsule(p0, p1, radius, buffer, capacity, layerMask, triggers) : 0;
}

Vector3 Physics::Gravity() {
    PhysicsWorld* w = ActiveWorld();
    // The fallback is the struct's default of (0, -9.81, 0), not the gravity set in the project.
    return w ? w->Gravity() : PhysicsSettings{}.gravity;
}

}  // namespace bf
