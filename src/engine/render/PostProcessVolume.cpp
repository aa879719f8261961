/*
 * Enrols a volume in the volumes list of its scene's RenderWorld while it is enabled, and takes it
 * out when disabled.
 */
#include "engine/render/PostProcessVolume.h"

#include "engine/core/SceneObject.h"
#include "engine/render/RenderWorld.h"

namespace bf {

void PostProcessVolume::OnEnable() { RenderWorld::AddTo(RenderWorld::Of(Owner().GetScene()).volumes, *this); }
void PostProcessVolume::OnDisable() { RenderWorld::RemoveFrom(RenderWorld::Of(Owner().GetScene()).volumes, *this); }

}  // namespace bf
