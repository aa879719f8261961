#pragma once
// Lays a line of code points out in pixels: line breaks, word wrapping, alignment, truncation.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Rect2D.h"

namespace bf {

class Font;
class Texture;

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
enum class TextWrap { Wrap, None };  // None: each line as long as it is
enum class TextOverflow { Truncate, Overflow };

struct TextLayoutSettings {
    Font* font = nullptr;
    float pixelSize = 14;    // em size on the screen, pixels
    float lineSpacing = 1;   // times the font's line height
    TextAlignment alignment = TextAlignment::TopLeft;
    TextWrap wrap = TextWrap::Wrap;
    TextOverflow overflow = TextOverflow::Truncate;
    Vector2 extents{0, 0};   // the box, pixels
    bool kerning = true;
};

struct PlacedGlyph {
    Rect2D rect;  // pixels from the box's bottom-left corner, y up
    Vector2 uvMin, uvMax;
    const Texture* texture = nullptr;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;  // only glyphs with pixels
    Vector2 size{0, 0};               // widest line and height of all lines, pixels
    int lineCount = 0;                // lines after wrapping, before truncation
    int shownLines = 0;
    int missingGlyphs = 0;            // drawn as boxes
    bool fits = true;                 // nothing truncated and no line wider than the box
};

class TextLayout {
public:
    // Reuses the result's storage; allocates only while it grows.
    void Run(const std::u32string& text, const TextLayoutSettings& settings, TextLayoutResult& out);
    // The size glyphs are rasterised at for a pixel size.
    static int RasterSize(float pixelSize);

private:
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<float> advances;
    std::vector<Line> lines;
};

}  // namespace bf
