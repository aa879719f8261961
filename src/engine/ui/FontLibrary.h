#pragma once
// Internal to the UI module: the FreeType library, the font finder, the opened faces, the default
// fallback chain and the glyph cache with its atlas. One per program.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/BlockPool.h"

#include "engine/ui/Font.h"
#include "engine/ui/FontFinder.h"
#include "engine/ui/GlyphAtlas.h"

namespace bf {

struct FontFace {
    FT_Face face = nullptr;
    std::string path;
    int index = 0;
    uint16_t id = 0;
    int pixelSize = 0;  // size last set on the face

    bool SetPixelSize(int px);
    unsigned GlyphIndex(char32_t cp) const { return face ? FT_Get_Char_Index(face, cp) : 0; }
};

class FontLibrary {
public:
    static FontLibrary& Get();
    ~FontLibrary();

    // The face the finder picks for a pattern; null when none can be opened.
    FontFace* Match(std::string_view pattern);
    // A face from a file, opened once.
    FontFace* Open(const std::string& path, int index);
    // Faces tried after a font's own: sans, then sans for Russian and for Korean.
    const std::vector<FontFace*>& Fallbacks() const { return fallbacks; }
    // Any installed face that has the code point (asked of the finder once per code point).
    FontFace* Covering(char32_t cp);

    // The rasterised glyph `glyph` of `face` (null face: the missing-glyph box).
    const FontGlyph& Glyph(FontFace* face, unsigned glyph, int pixelSize);
    GlyphAtlas& Atlas() { return atlas; }
    BlockPool& Nodes() { return nodes; }

private:
    FontLibrary();
    void Rasterise(FontFace& face, unsigned glyph, int pixelSize, FontGlyph& out);
    void DrawBox(int pixelSize, FontGlyph& out);

    FT_Library ft = nullptr;
    FontFinder finder;
    std::vector<std::unique_ptr<FontFace>> faces;
    std::vector<FontFace*> fallbacks;
    // Nodes of the glyph caches (ours and every font's code points): a letter first drawn at a
    // size in the middle of a mission costs no heap call.
    BlockPool nodes;
    std::unordered_map<char32_t, FontFace*> covering;
    std::unordered_map<uint64_t, FontGlyph, std::hash<uint64_t>, std::equal_to<uint64_t>,
                       BlockPoolAllocator<std::pair<const uint64_t, FontGlyph>>>
        glyphs{0, std::hash<uint64_t>{}, std::equal_to<uint64_t>{}, BlockPoolAllocator<std::pair<const uint64_t, FontGlyph>>(nodes)};
    GlyphAtlas atlas;
    std::vector<uint8_t> scratch;
};

}  // namespace bf
