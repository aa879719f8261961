/*
 * Passes one registry through each module's registration function in turn; a new module needs its
 * own call in this list.
 */
#include "game/GameTypes.h"

#include "engine/data/TypeRegistry.h"

namespace bf {

void RegisterGameTypes(TypeRegistry& registry) {
    RegisterCoreGameTypes(registry);
    RegisterLocalizationTypes(registry);
    RegisterUiGameTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterMissionTypes(registry);
    RegisterSandboxTypes(registry);
    RegisterZombieTypes(registry);
    RegisterSceneryTypes(registry);
    RegisterServicesTypes(registry);
}

}  // namespace bf
