#pragma once
// The input module's types for data: the touch phases and the system languages by name.
namespace bf {

class TypeRegistry;

void RegisterInputTypes(TypeRegistry& registry);

}  // namespace bf
