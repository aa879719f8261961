/*
 * The public face of a scene's physics: each call is handed to the WorldImpl it owns, which holds
 * the settings, bodies and static colliders. Keeping that class out of the header spares users of
 * PhysicsWorld its definition. WorldFor is the way back in, taking a component to the
 * implementation that serves its scene.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/WorldImpl.h"

namespace bf {

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl(std::make_unique<physics::WorldImpl>(settings)) {}
// Defined here because unique_ptr can only delete WorldImpl where its type is complete; the header
// just declares it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) { impl->Step(dt); }
Vector3 PhysicsWorld::Gravity() const { return impl->settings.gravity; }
void PhysicsWorld::SetGravity(const Vector3& g) { impl->SetGravity(g); }
bool PhysicsWorld::LayersCollide(int a, int b) const { return impl->settings.LayersCollide(a, b); }
// Goes through the implementation rather than editing its settings directly, since the change must
// also reach objects already in the world.
void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) { impl->SetLayersCollide(a, b, collide); }
const PhysicsSettings& PhysicsWorld::Settings() const { return impl->settings; }

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggers triggers) {
    return impl->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}
int PhysicsWorld::RaycastAll(const Ray& ray, RaycastHit* buffer, int capacity, float maxDistance, uint32_t layerMask,
                             QueryTriggers triggers) {
    return impl->RaycastAll(ray, buffer, capacity, maxDistance, layerMask, triggers);
}
int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, Collider** buffer, int capacity, uint32_t layerMask,
                                QueryTriggers triggers) {
    return impl->OverlapSphere(center, radius, buffer, capacity, layerMask, triggers);
}
int PhysicsWorld::OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius, Collider** buffer, int capacity,
                                 uint32_t layerMask, QueryTriggers triggers) {
    return impl->OverlapCapsule(p0, p1, radius, buffer, capacity, layerMask, triggers);
}

void PhysicsWorld::Adopt(Scene& scene) { impl->Adopt(scene); }
int PhysicsWorld::BodyCount() const { return static_cast<int>(impl->bodies.size()); }
int PhysicsWorld::StaticColliderCount() const { return static_cast<int>(impl->statics.size()); }
int PhysicsWorld::TouchingPairCount() const { return static_cast<int>(impl->touchedBefore.size()); }

namespace physics {
// Uses the scene that owns the component, not the active scene, so an object joins the world of
// its own scene. Returns null when that scene has no PhysicsWorld; callers must check.
WorldImpl* WorldFor(const Component& c) {
    PhysicsWorld* w = c.Owner().GetScene().Service<PhysicsWorld>();
    return w ? &w->Impl() : nullptr;
}
}  // namespace physics

}  // namespace bf
