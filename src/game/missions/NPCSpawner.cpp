/*
 * Creates the survivors from their templates in OnCreate and hands each NPC its endPosition,
 * without which NPC::Update only stands still.
 */
#include "game/missions/NPCSpawner.h"

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "game/missions/NPC.h"
#include "game/zombies/DifficultyManager.h"

namespace bf {

void NPCSpawner::OnCreate() {
    const float d = DifficultyManager::ForDifficulty(distanceBetweenInstancesPerDifficulty);
    const Vector3 start = GetTransform().Position();
    for (size_t i = 0; i < NPCTemplates.size(); ++i) {
        if (!NPCTemplates[i]) continue;
        // The offset uses the list index, not the number placed, so an empty entry leaves a gap:
        // with d = 2 and the second of three entries empty, survivors stand at z + 0 and z + 4.
        const Vector3 at = start + Vector3(0, 0, 1) * d * static_cast<float>(i);
        SceneObject* survivor = Instantiate(*NPCTemplates[i], Owner().GetScene(), at, QuaternionIdentity);
        if (!survivor) continue;
        // Searches the children too, so the NPC component need not sit on the template's root.
        if (NPC* npc = survivor->FindInChildren<NPC>(true)) npc->endPosition = endPosition;
    }
}

void NPCSpawner::Describe(TypeBuilder<NPCSpawner>& t) {
    t.Field("NPCTemplates", &NPCSpawner::NPCTemplates)
        .Field("distanceBetweenInstancesPerDifficulty", &NPCSpawner::distanceBetweenInstancesPerDifficulty)
        .Field("endPosition", &NPCSpawner::endPosition);
}

}  // namespace bf
