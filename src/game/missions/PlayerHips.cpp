/*
 * Looks up the object tagged "Player" at each call and returns the point one unit above its
 * position, or the origin when there is none.
 */
#include "game/missions/PlayerHips.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace bf {

Vector3 PlayerHips() {
    const SceneObject* player = FindWithTag("Player");
    return player ? player->GetTransform().Position() + Vector3(0, 1, 0) : Vector3(0);
}

}  // namespace bf
