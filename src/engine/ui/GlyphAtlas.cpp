#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <string>

namespace bf {
namespace {
constexpr int kPadding = 1;  // empty texels between glyphs, so filtering never bleeds
}

GlyphAtlas::GlyphAtlas(int size) : pageSize(std::max(64, size)) {
    // A shelf per glyph height met on a page: room for them all, so a new size drawn in play
    // does not grow the list.
    shelves.reserve(256);
    pages.reserve(8);
}

void GlyphAtlas::NewPage() {
    auto page = std::make_shared<Texture>(pageSize, pageSize, "glyphs " + std::to_string(pages.size()));
    auto& px = page->MutablePixels();
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 0;
    page->MarkChanged();
    pages.push_back(std::move(page));
    shelves.clear();
    nextShelfY = 0;
}

bool GlyphAtlas::Insert(int width, int height, const uint8_t* coverage, int pitch, AtlasSlot& slot) {
    const int w = width + kPadding, h = height + kPadding;
    if (width <= 0 || height <= 0 || w > pageSize || h > pageSize) return false;
    if (pages.empty()) NewPage();

    Shelf* shelf = nullptr;
    for (Shelf& s : shelves) {
        // A shelf much taller than the glyph would waste its height: prefer a snug one.
        if (s.height >= h && s.height <= h + h / 2 + 2 && s.x + w <= pageSize) {
            shelf = &s;
            break;
        }
    }
    if (!shelf) {
        if (nextShelfY + h > pageSize) NewPage();
        shelves.push_back({nextShelfY, h, 0});
        nextShelfY += h;
        shelf = &shelves.back();
    }
    const int x0 = shelf->x, y0 = shelf->y;
    shelf->x += w;

    Texture& page = *pages.back();
    auto& px = page.MutablePixels();
    for (int row = 0; row < height; ++row) {
        // Bitmap rows run top-down, texture rows bottom-up.
        const int ty = y0 + height - 1 - row;
        uint8_t* dst = &px[(static_cast<size_t>(ty) * static_cast<size_t>(pageSize) + static_cast<size_t>(x0)) * 4];
        const uint8_t* src = coverage + static_cast<ptrdiff_t>(row) * pitch;
        for (int col = 0; col < width; ++col) dst[col * 4 + 3] = src[col];
    }
    page.MarkChanged();
    const float inv = 1.0f / static_cast<float>(pageSize);
    slot.texture = &page;
    slot.uvMin = {static_cast<float>(x0) * inv, static_cast<float>(y0) * inv};
    slot.uvMax = {static_cast<float>(x0 + width) * inv, static_cast<float>(y0 + height) * inv};
    return true;
}

}  // namespace bf
