#pragma once
// Signed distance functions of the sprite shapes, in pixels: negative inside, positive outside.
#include <vector>

namespace bf::assetgen {

struct Vec2 {
    float x = 0, y = 0;
};

// Coordinates are pixels from the image's top-left corner, y down; angles are degrees clockwise
// from +x (so 90 points down).
struct Shape {
    enum class Type { Circle, Ring, RoundRect, Ellipse, Polygon, Capsule, Arc, Union, Subtract, Intersect };
    Type type = Type::Circle;
    Vec2 center;
    Vec2 size;              // RoundRect: full width and height; Ellipse: radii
    float radius = 0;       // Circle, Ring, Arc: radius; RoundRect: corner; Polygon: rounding; Capsule: half width
    float width = 0;        // Ring, Arc: line width
    float from = 0, to = 0; // Arc: angles
    Vec2 a, b;              // Capsule ends
    std::vector<Vec2> points;     // Polygon
    std::vector<Shape> children;  // Union, Intersect; Subtract: the first minus the others
};

float Distance(const Shape& shape, Vec2 p);

// A regular star as a polygon: `points` tips at `outer` radius, notches at `inner`, first tip up.
std::vector<Vec2> StarPoints(Vec2 center, int points, float outer, float inner, float rotation);

}  // namespace bf::assetgen
