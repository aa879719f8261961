#pragma once
// One scene's physics: its bodies, colliders and joints, stepped once per fixed step. Contacts and
// trigger contacts that begin in a step are collected, de-duplicated and sent after it.
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"

namespace bf {

namespace physics {
class WorldImpl;
}

class PhysicsWorld : public SceneService {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One step of dt seconds, then OnContact / OnTrigger for what began touching in it.
    void Step(float dt);

    Vector3 Gravity() const;
    void SetGravity(const Vector3& g);
    bool LayersCollide(int a, int b) const;
    // Takes effect at once for everything already in the world.
    void SetLayersCollide(int a, int b, bool collide);
    const PhysicsSettings& Settings() const;

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                 uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Use);
    int RaycastAll(const Ray& ray, RaycastHit* buffer, int capacity, float maxDistance = Infinity,
                   uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Use);
    int OverlapSphere(const Vector3& center, float radius, Collider** buffer, int capacity,
                      uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Use);
    int OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius, Collider** buffer, int capacity,
                       uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Use);

    // Takes in the enabled bodies, colliders and joints of a scene (objects kept from the last one).
    void Adopt(Scene& scene);

    int BodyCount() const;
    int StaticColliderCount() const;
    // Pairs of colliders touching after the last step.
    int TouchingPairCount() const;

    physics::WorldImpl& Impl() { return *impl; }

private:
    std::unique_ptr<physics::WorldImpl> impl;
};

}  // namespace bf
