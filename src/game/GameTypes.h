#pragma once

namespace bf {

class TypeRegistry;

// Every game type, one registration function per module, called from here only.
void RegisterGameTypes(TypeRegistry& registry);
void RegisterCoreGameTypes(TypeRegistry& registry);
void RegisterLocalizationTypes(TypeRegistry& registry);
void RegisterUiGameTypes(TypeRegistry& registry);
void RegisterPlayerTypes(TypeRegistry& registry);
void RegisterMissionTypes(TypeRegistry& registry);
void RegisterSandboxTypes(TypeRegistry& registry);
void RegisterZombieTypes(TypeRegistry& registry);
void RegisterSceneryTypes(TypeRegistry& registry);
void RegisterServicesTypes(TypeRegistry& registry);

}  // namespace bf
