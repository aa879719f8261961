#pragma once
// Glyph bitmaps packed on shelves into texture pages; a new page opens when one is full.
// Pages are white with the glyph's coverage in alpha, so filtering never darkens the edges.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace bf {

struct AtlasSlot {
    const Texture* texture = nullptr;
    Vector2 uvMin{0, 0};  // bottom-left of the bitmap
    Vector2 uvMax{0, 0};  // top-right
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int pageSize = 1024);

    // Copies a coverage bitmap (rows top-down, `pitch` bytes apart) into a page. False when it
    // is larger than a page.
    bool Insert(int width, int height, const uint8_t* coverage, int pitch, AtlasSlot& slot);

    int PageSize() const { return pageSize; }
    const std::vector<std::shared_ptr<Texture>>& Pages() const { return pages; }

private:
    struct Shelf {
        int y, height, x;
    };
    void NewPage();

    int pageSize;
    std::vector<std::shared_ptr<Texture>> pages;
    std::vector<Shelf> shelves;  // of the last page
    int nextShelfY = 0;
};

}  // namespace bf
