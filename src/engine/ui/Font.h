#pragma once
// A typeface for UI text: FreeType glyphs cached in a shared atlas, with a fallback chain so
// that Latin, Cyrillic and Hangul all draw. A code point no installed font has draws as a box.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Math.h"

namespace bf {

class Texture;
struct FontFace;

struct FontGlyph {
    const Texture* texture = nullptr;  // atlas page; null for glyphs without pixels (a space)
    Vector2 uvMin{0, 0}, uvMax{0, 0};  // bottom-left and top-right in the page
    int width = 0, height = 0;         // bitmap size, pixels
    int left = 0, top = 0;             // bitmap offset from the pen: right of it, above the baseline
    float advance = 0;                 // pen movement, pixels
    bool missing = false;              // no font has it: this is the box
};

struct FontMetrics {
    float ascender = 0;   // pixels above the baseline
    float descender = 0;  // pixels below the baseline (negative)
    float lineHeight = 0; // baseline to baseline, pixels
};

class Font {
public:
    // The largest size glyphs are rasterised at; larger text is drawn scaled up.
    static constexpr int kMaxPixelSize = 256;

    // A font matched by fontconfig ("sans", "DejaVu Serif:bold", "sans:lang=ko"); null with the
    // reason logged when nothing usable matches.
    static std::shared_ptr<Font> Find(std::string_view pattern);
    // A font file (TrueType or OpenType); null with the reason logged when it cannot be read.
    static std::shared_ptr<Font> Load(const std::string& path);
    // "sans". Never null: without any installed font every glyph is a box.
    static const std::shared_ptr<Font>& Default();

    const std::string& Name() const { return name; }
    // The file of the primary face; empty when the font has none.
    const std::string& FilePath() const;

    // The glyph for a code point at a pixel size (limited to 1..kMaxPixelSize). The reference
    // stays valid for the program's life.
    const FontGlyph& Glyph(char32_t codepoint, int pixelSize);
    // Rasterises the digits and the signs numbers are written with at a size, once per size: a
    // text drawn at it then shows a new number (a counter's next kill) from the cache.
    void CacheDigits(int pixelSize);
    // Extra advance between two code points, pixels (0 unless both come from one face with
    // kerning).
    float Kerning(char32_t left, char32_t right, int pixelSize);
    FontMetrics Metrics(int pixelSize);
    // The file of the face in the fallback chain that draws the code point; empty when none does.
    std::string FileFor(char32_t codepoint);

    explicit Font(FontFace* primary, std::string name);

private:
    struct Resolved {
        FontFace* face = nullptr;
        unsigned glyph = 0;
    };
    const Resolved& Resolve(char32_t codepoint);
    FontFace* primary;
    std::string name;
    std::unordered_map<char32_t, Resolved, std::hash<char32_t>, std::equal_to<char32_t>,
                       BlockPoolAllocator<std::pair<const char32_t, Resolved>>>
        resolved;
    std::vector<int> warmSizes;
};

}  // namespace bf
