/*
 * Turns a pixel rectangle of a texture into a world size and texture coordinates.
 */
#include "engine/render/Sprite.h"

namespace bf {

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    if (texture) {
        s->name = texture->name;
        s->rect = {0, 0, texture->Width(), texture->Height()};
    }
    // The move empties the parameter, so the name and size have to be read before it.
    s->texture = std::move(texture);
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

Vector2 Sprite::WorldSize() const {
    // The floor keeps a zero or negative scale from dividing by zero or flipping the size.
    const float ppu = pixelsPerUnit > 1e-6f ? pixelsPerUnit : 1e-6f;
    return Vector2(rect.z, rect.w) / ppu;
}

Vector2 Sprite::UvMin() const {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return {0, 0};
    return {rect.x / static_cast<float>(texture->Width()), rect.y / static_cast<float>(texture->Height())};
}

// A 32 by 32 rect at (64, 0) in a 128 by 64 texture runs from (0.5, 0) to (0.75, 0.5). Without a
// usable texture the pair spans 0 to 1.
Vector2 Sprite::UvMax() const {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return {1, 1};
    return {(rect.x + rect.z) / static_cast<float>(texture->Width()), (rect.y + rect.w) / static_cast<float>(texture->Height())};
}

}  // namespace bf
