#pragma once
// What the UI draws in one frame: triangles in screen pixels (origin bottom-left) in batches
// that share a texture and a clip rectangle, in drawing order. Built the same with and without a GPU.
#include <cstdint>
#include <vector>

#include "engine/render/RenderOverlay.h"

namespace bf {

class Texture;

using UiDrawVertex = OverlayVertex;

struct UiDrawBatch {
    const Texture* texture = nullptr;  // null: plain colour
    uint32_t firstVertex = 0, vertexCount = 0;
    uint32_t firstIndex = 0, indexCount = 0;  // indices count from the batch's first vertex
    bool clipped = false;  // true: only pixels inside clip are drawn (a UIClip above)
    PixelRect clip;

    bool SameClip(bool otherClipped, const PixelRect& other) const {
        return clipped == otherClipped &&
               (!clipped || (clip.x == other.x && clip.y == other.y && clip.width == other.width &&
                             clip.height == other.height));
    }
};

struct UiDrawList {
    std::vector<UiDrawVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawBatch> batches;

    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

}  // namespace bf
