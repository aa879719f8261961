/*
 * Keeps a light listed in its scene's RenderWorld from OnEnable to OnDisable; Main reads the front
 * of the active scene's list.
 */
#include "engine/render/Light.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderWorld.h"

namespace bf {

Vector3 Light::Direction() const { return GetTransform().Forward(); }

// Without an active scene or a RenderWorld the result is null too.
Light* Light::Main() {
    Scene* scene = Scene::Active();
    RenderWorld* world = scene ? scene->Service<RenderWorld>() : nullptr;
    return world && !world->lights.empty() ? world->lights.front() : nullptr;
}

void Light::OnEnable() { RenderWorld::AddTo(RenderWorld::Of(Owner().GetScene()).lights, *this); }
void Light::OnDisable() { RenderWorld::RemoveFrom(RenderWorld::Of(Owner().GetScene()).lights, *this); }

}  // namespace bf
