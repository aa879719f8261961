#pragma once
// What the sprite sources describe: images made of shape layers painted one over another.
#include "common/Json.h"
#include "sprites/Shapes.h"

#include <optional>
#include <string>
#include <vector>

namespace bf::assetgen {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;  // straight alpha, 0..1
};

struct Paint {
    enum class Type { Solid, Linear, Radial };
    Type type = Type::Solid;
    Color from, to;  // Solid uses `from`
    Vec2 start, end; // Linear: from `start` to `end`
    Vec2 center;     // Radial: `from` at the centre, `to` at `radius`
    float radius = 1;
};

struct SpriteLayer {
    Shape shape;
    Paint paint;
    float stroke = 0;    // > 0: only a band this wide inside the edge
    float grow = 0;      // pixels the shape is inflated by (outlines behind a shape)
    float softness = 0;  // pixels of smooth fall-off either side of the edge (shadows, glows)
    Vec2 offset;
    float opacity = 1;
    bool erase = false;  // cuts the shape out of the layers below
};

// Nine-slice insets in pixels: the parts that must not stretch.
struct Border {
    int left = 0, right = 0, top = 0, bottom = 0;
};

struct SpriteRecipe {
    std::string name;
    int width = 128, height = 128;
    std::optional<Border> border;
    std::vector<SpriteLayer> layers;
};

// Reads a sprite source ("sprites" array); errors name the file and JSON path.
void ReadSpriteSources(const JsonNode& root, std::vector<SpriteRecipe>& into);

}  // namespace bf::assetgen
