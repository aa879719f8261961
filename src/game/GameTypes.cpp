#include "game/GameTypes.h"

#include "engine/data/TypeRegistry.h"

namespace bf {

void RegisterGameTypes(TypeRegistry& registry) { RegisterCoreGameTypes(registry); }

}  // namespace bf
