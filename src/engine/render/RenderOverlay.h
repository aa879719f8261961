#pragma once
// Drawing over the finished 3-D view, after post-processing: the UI implements IRenderOverlay
// and registers it with RenderSystem::AddOverlay. Coordinates are screen pixels with the origin
// at the bottom-left (like Input and Camera screen points); vertices are blended by alpha.
#include <cstdint>
#include <span>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace bf {

class Texture;

struct OverlayVertex {
    Vector2 position{0, 0};  // pixels
    Vector2 uv{0, 0};
    Color32 color{};
};

// A rectangle in pixels: x, y of the bottom-left corner, width, height.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class OverlayCanvas {
public:
    virtual ~OverlayCanvas() = default;
    int Width() const { return width; }
    int Height() const { return height; }

    // Triangles (three indices each) into vertices, with the texture multiplied by the vertex
    // colour; a null texture draws plain colour. Draws with the same texture and clip are merged.
    virtual void DrawTriangles(const Texture* texture, std::span<const OverlayVertex> vertices,
                               std::span<const uint32_t> indices) = 0;
    // Only pixels inside rect are drawn until the next call; null draws everywhere.
    virtual void SetClip(const PixelRect* rect) = 0;

    // An axis-aligned rectangle.
    void DrawQuad(const Texture* texture, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color32 color);

protected:
    int width = 0, height = 0;
};

class IRenderOverlay {
public:
    virtual ~IRenderOverlay() = default;
    virtual void DrawOverlay(OverlayCanvas& canvas) = 0;
};

}  // namespace bf
