#include "game/zombies/StuckArrows.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "game/core/PoolManager.h"
#include "game/player/Arrow.h"

namespace bf {

void EraseStuckArrows(SceneObject& body) {
    std::vector<Arrow*> arrows;
    body.FindAllInChildren<Arrow>(arrows, true);
    for (Arrow* arrow : arrows) PoolManager::Erase(&arrow->Owner());
}

}  // namespace bf
