#include "engine/data/TypeRegistry.h"
#include "game/GameTypes.h"
#include "game/zombies/DifficultyManager.h"

namespace bf {

void RegisterZombieTypes(TypeRegistry& r) { r.Component<DifficultyManager>("DifficultyManager"); }

}  // namespace bf
