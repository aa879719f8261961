/*
 * Turns a sprite's layers into RGBA bytes, working out each pixel independently of its neighbours.
 * For a pixel, the layers are taken in list order, so later ones lie on top: the distance to the
 * layer's shape becomes a coverage from 0 to 1, the paint gives a colour, and the two are blended
 * into a running premultiplied sum. The sum is divided by its alpha only at the end, when it is
 * stored.
 */
#include "sprites/Raster.h"

#include <algorithm>
#include <cmath>

namespace bf::assetgen {

namespace {

constexpr int kSubsamples = 4;  // per axis

// The order matters: `grow` moves the edge first, then `stroke` keeps a band just inside that
// moved edge. With a stroke of 4, distances 0 and -4 both give 0 and -2 gives -2, so the band is 4
// wide.
float LayerDistance(const SpriteLayer& layer, Vec2 p) {
    float d = Distance(layer.shape, {p.x - layer.offset.x, p.y - layer.offset.y}) - layer.grow;
    if (layer.stroke > 0) d = std::abs(d + layer.stroke * 0.5f) - layer.stroke * 0.5f;
    return d;
}

float Coverage(const SpriteLayer& layer, Vec2 centre) {
    float d = LayerDistance(layer, centre);
    // A soft edge fades over `softness` pixels on both sides of the outline, passing one half
    // exactly on it, and needs no subsampling.
    if (layer.softness > 0) {
        float t = std::clamp((d + layer.softness) / (2 * layer.softness), 0.0f, 1.0f);
        return 1 - t * t * (3 - 2 * t);
    }
    // Distances are at most the true distance, so a pixel this far from the edge is whole.
    if (d <= -1) return 1;
    if (d >= 1) return 0;
    float sum = 0;
    const float step = 1.0f / kSubsamples;
    for (int sy = 0; sy < kSubsamples; ++sy)
        for (int sx = 0; sx < kSubsamples; ++sx) {
            Vec2 p{centre.x - 0.5f + (static_cast<float>(sx) + 0.5f) * step,
                   centre.y - 0.5f + (static_cast<float>(sy) + 0.5f) * step};
            // Each subsample fades over its own 0.25 pixel width instead of counting as in or out,
            // so a slowly slanting edge gets more than 16 steps.
            sum += std::clamp(0.5f - LayerDistance(layer, p) / step, 0.0f, 1.0f);
        }
    return sum / (kSubsamples * kSubsamples);
}

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color PaintAt(const Paint& paint, Vec2 p) {
    switch (paint.type) {
    case Paint::Type::Solid: return paint.from;
    case Paint::Type::Linear: {
        Vec2 axis{paint.end.x - paint.start.x, paint.end.y - paint.start.y};
        float lengthSquared = axis.x * axis.x + axis.y * axis.y;
        // Projects the point onto the axis: from (0, 0) to (10, 0), a point at x = 4 gives 40 /
        // 100 = 0.4. Equal ends would divide by zero, so they give `from` throughout.
        float t = lengthSquared > 0 ? ((p.x - paint.start.x) * axis.x + (p.y - paint.start.y) * axis.y) / lengthSquared : 0;
        return Mix(paint.from, paint.to, std::clamp(t, 0.0f, 1.0f));
    }
    case Paint::Type::Radial: {
        float r = std::hypot(p.x - paint.center.x, p.y - paint.center.y) / paint.radius;
        return Mix(paint.from, paint.to, std::clamp(r, 0.0f, 1.0f));
    }
    }
    return paint.from;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

std::vector<uint8_t> Rasterize(const SpriteRecipe& sprite) {
    std::vector<uint8_t> pixels(static_cast<size_t>(sprite.width) * static_cast<size_t>(sprite.height) * 4);
    for (int y = 0; y < sprite.height; ++y)
        for (int x = 0; x < sprite.width; ++x) {
            Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            float r = 0, g = 0, b = 0, a = 0;  // premultiplied
            for (const auto& layer : sprite.layers) {
                float coverage = Coverage(layer, centre) * layer.opacity;
                if (coverage <= 0) continue;
                if (layer.erase) {
                    // Scaling all four premultiplied values alike lowers the opacity but keeps the
                    // colour. Only layers drawn so far are affected.
                    r *= 1 - coverage, g *= 1 - coverage, b *= 1 - coverage, a *= 1 - coverage;
                    continue;
                }
                Color c = PaintAt(layer.paint, centre);
                float alpha = c.a * coverage;
                r = c.r * alpha + r * (1 - alpha);
                g = c.g * alpha + g * (1 - alpha);
                b = c.b * alpha + b * (1 - alpha);
                a = alpha + a * (1 - alpha);
            }
            uint8_t* out = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(sprite.width) + static_cast<size_t>(x)) * 4];
            out[3] = ToByte(a);
            if (out[3] == 0) {
                // Invisible pixels carry the first layer's colour so that filtering never
                // bleeds black into the edges.
                Color c = PaintAt(sprite.layers.front().paint, centre);
                out[0] = ToByte(c.r), out[1] = ToByte(c.g), out[2] = ToByte(c.b);
            } else {
                // A nonzero alpha byte means `a` is about 0.002 or more, so this division never
                // meets zero.
                out[0] = ToByte(r / a), out[1] = ToByte(g / a), out[2] = ToByte(b / a);
            }
        }
    return pixels;
}

}  // namespace bf::assetgen
