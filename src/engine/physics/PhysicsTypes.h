#pragma once
// Registers the physics components and enums with the type registry, for scenes and templates.
namespace bf {

class TypeRegistry;

void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace bf
