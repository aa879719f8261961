/*
 * Computes how far a point lies from the outline of a shape, with the sign telling inside from
 * outside. `Distance` picks the formula by shape type and calls itself for the children of
 * combined shapes, merging their results with minimum and maximum. Line-like shapes measure the
 * distance to a thin line and then subtract half the line's thickness, which also rounds their
 * ends. Nothing is stored between calls, so points can be asked for in any order.
 */
#include "sprites/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace bf::assetgen {

namespace {

float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
Vec2 Sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

// `h` is the position of the nearest point along the segment, held to 0..1 so that it stays
// between the ends. When both ends coincide it is 0, and a capsule becomes a disc.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = Sub(p, a), ba = Sub(b, a);
    float lengthSquared = Dot(ba, ba);
    float h = lengthSquared > 0 ? std::clamp(Dot(pa, ba) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return Length({pa.x - ba.x * h, pa.y - ba.y * h});
}

float RoundRectDistance(Vec2 p, const Shape& s) {
    float r = std::min({s.radius, s.size.x * 0.5f, s.size.y * 0.5f});
    // Symmetry folds the point into one quadrant, measured from the centre of the corner circle.
    // For a 20 by 10 box with radius 2, the middle of the right side gives q = (2, -3), and the
    // result is 2 + 0 - 2 = 0.
    Vec2 q{std::abs(p.x - s.center.x) - s.size.x * 0.5f + r, std::abs(p.y - s.center.y) - s.size.y * 0.5f + r};
    return Length({std::max(q.x, 0.0f), std::max(q.y, 0.0f)}) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float PolygonDistance(Vec2 p, const std::vector<Vec2>& v) {
    if (v.size() < 3) return std::numeric_limits<float>::max();
    // `d` holds squared distances until the return, so one square root is enough.
    float d = Dot(Sub(p, v[0]), Sub(p, v[0]));
    float sign = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = Sub(v[j], v[i]), w = Sub(p, v[i]);
        float h = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        Vec2 b{w.x - e.x * h, w.y - e.y * h};
        d = std::min(d, Dot(b, b));
        // Flips the sign for each edge that crosses the point's horizontal on one side. Pairing
        // `>=` with `<` counts a vertex shared by two edges once. An area that the outline
        // encloses twice comes out as outside.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

float ArcDistance(Vec2 p, const Shape& s) {
    Vec2 d = Sub(p, s.center);
    float angle = std::atan2(d.y, d.x) / kDegrees;
    float span = s.to - s.from;
    float rel = std::fmod(angle - s.from, 360.0f);
    // `fmod` keeps the sign of its input. For an arc from 300 to 420, a point at 10 degrees gives
    // -290, then 70, which is within the span of 120.
    if (rel < 0) rel += 360;
    float line;
    if (rel <= span) {
        line = std::abs(Length(d) - s.radius);
    } else {
        Vec2 a{s.center.x + s.radius * std::cos(s.from * kDegrees), s.center.y + s.radius * std::sin(s.from * kDegrees)};
        Vec2 b{s.center.x + s.radius * std::cos(s.to * kDegrees), s.center.y + s.radius * std::sin(s.to * kDegrees)};
        // Outside the span the nearest part of the arc is one of its two ends.
        line = std::min(Length(Sub(p, a)), Length(Sub(p, b)));
    }
    return line - s.width * 0.5f;
}

}  // namespace

float Distance(const Shape& s, Vec2 p) {
    switch (s.type) {
    case Shape::Type::Circle: return Length(Sub(p, s.center)) - s.radius;
    case Shape::Type::Ring: return std::abs(Length(Sub(p, s.center)) - s.radius) - s.width * 0.5f;
    case Shape::Type::RoundRect: return RoundRectDistance(p, s);
    case Shape::Type::Ellipse: {
        // Scaled circle: exact on the axes, close enough elsewhere once supersampled.
        Vec2 q{(p.x - s.center.x) / s.size.x, (p.y - s.center.y) / s.size.y};
        return (Length(q) - 1) * std::min(s.size.x, s.size.y);
    }
    // The rounding is added outside the polygon, so it makes the shape larger by that radius
    // instead of cutting its corners.
    case Shape::Type::Polygon: return PolygonDistance(p, s.points) - s.radius;
    case Shape::Type::Capsule: return SegmentDistance(p, s.a, s.b) - s.radius;
    case Shape::Type::Arc: return ArcDistance(p, s);
    case Shape::Type::Union: {
        // Starting from the largest value lets the first child always replace it; the intersection
        // starts from the opposite end for the same reason.
        float d = std::numeric_limits<float>::max();
        for (const auto& child : s.children) d = std::min(d, Distance(child, p));
        return d;
    }
    case Shape::Type::Intersect: {
        float d = -std::numeric_limits<float>::max();
        for (const auto& child : s.children) d = std::max(d, Distance(child, p));
        return d;
    }
    case Shape::Type::Subtract: {
        if (s.children.empty()) return std::numeric_limits<float>::max();
        float d = Distance(s.children[0], p);
        // Negating a child's distance swaps its inside and outside, so the maximum keeps what is
        // in the first shape and out of the others.
        for (size_t i = 1; i < s.children.size(); ++i) d = std::max(d, -Distance(s.children[i], p));
        return d;
    }
    }
    return std::numeric_limits<float>::max();
}

std::vector<Vec2> StarPoints(Vec2 center, int points, float outer, float inner, float rotation) {
    std::vector<Vec2> out;
    for (int i = 0; i < points * 2; ++i) {
        float r = i % 2 == 0 ? outer : inner;
        // Tips and notches alternate at 180 / points degrees. With 5 points, the first tip is at
        // -90, which is up because y grows downwards, and the next notch is at -54.
        float angle = (-90.0f + rotation + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * kDegrees;
        out.push_back({center.x + r * std::cos(angle), center.y + r * std::sin(angle)});
    }
    return out;
}

}  // namespace bf::assetgen
