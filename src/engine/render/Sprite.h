#pragma once
// A rectangle of a texture with the size it has in the world.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace bf {

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Vector4 rect{0, 0, 0, 0};    // x, y, width, height in texture pixels (bottom-left origin)
    Vector2 pivot{0.5f, 0.5f};   // 0..1 inside the rect: the point at the object's position
    float pixelsPerUnit = 100;   // texture pixels per world unit
    Vector4 border{0, 0, 0, 0};  // left, bottom, right, top in pixels: the UI's nine-slice edges

    // The whole texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100);
    // Size in world units.
    Vector2 WorldSize() const;
    // Texture coordinates of the rect's corners.
    Vector2 UvMin() const;
    Vector2 UvMax() const;
};

}  // namespace bf
