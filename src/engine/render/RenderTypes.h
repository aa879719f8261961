#pragma once
// The render module's types for scene files and its resource loaders: "@models/scenery/pine_tree"
// as a Mesh (static glTF), "@materials/bark" (assets/materials/bark.json) as a Material,
// "@textures/x" or "@sprites/x" (PNG) as a Texture.
namespace bf {

class TypeRegistry;

void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace bf
