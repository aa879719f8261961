#pragma once
// An axis-aligned rectangle in a UI element's own units: the corner with the smallest x and y,
// and the size.
#include "engine/core/Math.h"

namespace bf {

struct Rect2D {
    float x = 0, y = 0, width = 0, height = 0;

    static Rect2D FromMinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Inclusive of the edges.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect2D&) const = default;
};

}  // namespace bf
