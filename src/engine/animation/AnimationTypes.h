#pragma once
// Registers the animation module's components and enums with the type registry, and the loaders
// of "@models/<name>" (glTF) and "@animators/<name>" (controllers) with Assets.
namespace bf {

class TypeRegistry;

void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace bf
