#include "game/zombies/StuckArrows.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "game/core/PoolManager.h"
#include "game/player/Arrow.h"

namespace bf {
namespace {
std::vector<Arrow*> Reserved(size_t n) {
    std::vector<Arrow*> v;
    v.reserve(n);
    return v;
}
std::vector<Arrow*> kept = Reserved(32);
}  // namespace

void EraseStuckArrows(SceneObject& body) {
    // The list is borrowed from the last call (a nested one starts its own), so a death with
    // arrows in it allocates nothing.
    std::vector<Arrow*> arrows;
    arrows.swap(kept);
    arrows.clear();
    body.FindAllInChildren<Arrow>(arrows, true);
    for (Arrow* arrow : arrows) PoolManager::Erase(&arrow->Owner());
    arrows.clear();
    if (arrows.capacity() > kept.capacity()) arrows.swap(kept);
}

}  // namespace bf
