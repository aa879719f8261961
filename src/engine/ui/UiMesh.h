#pragma once
// The triangles of UI graphics, in runs that share one texture. A graphic fills one in its own
// local units; the canvas's draw list gathers them in screen pixels.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace bf {

class Texture;

struct UiVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

struct UiRun {
    const Texture* texture = nullptr;  // null: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UiMesh {
public:
    void Clear();
    bool Empty() const { return indices.empty(); }

    // Triangles added after this use the texture.
    void SetTexture(const Texture* texture);
    uint32_t AddVertex(const UiVertex& v);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Corners in order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br);
    // A rectangle with its texture coordinates.
    void AddRect(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Color& color);

    // Puts one copy of everything per offset in front of it (so the copies draw underneath),
    // moved by the offset and in `color`; with fadeWithGraphic the copies keep each vertex's
    // alpha times the colour's.
    void AddCopiesBelow(const Vector2* offsets, int count, const Color& color, bool fadeWithGraphic);

    // Total area of the triangles, for tests and hit checks.
    float Area() const;

    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiRun> runs;

private:
    UiRun& CurrentRun();
    const Texture* texture = nullptr;
    std::vector<UiVertex> scratchVertices;
    std::vector<uint32_t> scratchIndices;
    std::vector<UiRun> scratchRuns;
};

}  // namespace bf
