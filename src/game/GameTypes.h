#pragma once

namespace bf {

class TypeRegistry;

// Every game type, one registration function per module, called from here only.
void RegisterGameTypes(TypeRegistry& registry);
void RegisterCoreGameTypes(TypeRegistry& registry);

}  // namespace bf
