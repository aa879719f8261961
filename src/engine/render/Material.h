#pragma once
// How a surface is shaded. Materials are shared: renderers hold a shared_ptr, so changing one
// material's colour recolours every renderer that uses it.
#include <memory>
#include <string>

#include "engine/core/Color.h"

namespace bf {

class Texture;

enum class BlendMode { Opaque, Transparent, Additive };

class Material {
public:
    Material() = default;
    explicit Material(std::string materialName) : name(std::move(materialName)) {}

    std::string name;
    Color color = Color::white;
    std::shared_ptr<Texture> texture;  // optional; multiplied with colour
    bool lit = true;                   // false: colour as is, no light and no shadow
    bool vertexColors = false;         // multiply by the mesh's per-vertex colours
    BlendMode blend = BlendMode::Opaque;
    bool receiveShadows = true;
    bool castShadows = true;
    bool doubleSided = false;
    bool fog = true;  // distance fog applies
    int renderQueue = 0;  // within opaque or transparent, lower draws first

    bool IsTransparent() const { return blend != BlendMode::Opaque || color.a < 1.0f; }

    // A material with this colour and defaults otherwise.
    static std::shared_ptr<Material> Create(const Color& c, bool lit = true);
    // The material used when a renderer has none: white, lit.
    static const std::shared_ptr<Material>& Default();
};

}  // namespace bf
