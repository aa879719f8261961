#pragma once
// What the UI draws in one frame: triangles in screen pixels (origin bottom-left) in batches
// that share a texture, in drawing order. Built the same with and without a GPU.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace bf {

class Texture;

struct UiDrawVertex {
    Vector2 position;  // screen pixels
    Vector2 uv;
    Color32 color;
};

struct UiDrawBatch {
    const Texture* texture = nullptr;  // null: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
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
