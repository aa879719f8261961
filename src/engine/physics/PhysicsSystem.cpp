#include "engine/physics/PhysicsSystem.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"

namespace bf {

PhysicsSystem::PhysicsSystem(PhysicsSettings s) : settings(std::move(s)) {
    LayerMask::SetLayerNames(settings.layerNames);
    if (settings.fixedDeltaTime > 0) Time::fixedDeltaTime = settings.fixedDeltaTime;
}

void PhysicsSystem::SceneCreated(Scene& scene) {
    PhysicsWorld& world = scene.SetService(std::make_unique<PhysicsWorld>(settings));
    // Objects kept from the last scene (or made before this system) join at once.
    world.Adopt(scene);
}

void PhysicsSystem::PhysicsStep(Scene& scene, float dt) {
    if (PhysicsWorld* world = scene.Service<PhysicsWorld>()) world->Step(dt);
}

}  // namespace bf
