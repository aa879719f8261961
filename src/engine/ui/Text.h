#pragma once
// A text label: UTF-8 text laid out in its rectangle with the font's glyphs, rasterised at the
// size it covers on the screen. The layout is redone only when something it depends on changes.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace bf {

class Font;

class Text : public Graphic {
public:
    std::string text;              // UTF-8; "\n" breaks lines; malformed bytes show as U+FFFD
    std::shared_ptr<Font> font;    // null: Font::Default()
    float fontSize = 14;           // canvas units
    TextAlignment alignment = TextAlignment::TopLeft;
    float lineSpacing = 1;         // times the font's line height
    TextWrap wrap = TextWrap::Wrap;
    TextOverflow overflow = TextOverflow::Truncate;
    bool bestFit = false;  // the largest size in [min, max] that fits the rectangle
    float bestFitMinSize = 10;       // canvas units
    float bestFitMaxSize = 40;       // canvas units
    bool kerning = true;

    // The player's text size for every label: each grows by up to this factor as far as it still
    // fits its rectangle (a best-fit label's largest size grows by it), so a label that fits at
    // 1 never overflows at a larger size.
    static inline float sizeScale = 1;

    // Canvas units: the widest line without wrapping, and the height when wrapped at the
    // rectangle's width, both at fontSize.
    float PreferredWidth();
    float PreferredHeight();
    // Canvas units: how wide `s` is unwrapped (its widest line) in this label's font, at
    // fontSize or at `size`: for deciding a layout before a text is shown, lining labels up.
    float MeasureWidth(std::string_view s);
    float MeasureWidth(std::string_view s, float size);
    // The text as laid out is shown whole: no line cut and none wider than the rectangle.
    bool Fits() { return Layout().fits; }
    // The layout as drawn at the graphic's current screen scale.
    const TextLayoutResult& Layout();
    // The size drawn: fontSize, or the best fit's.
    float FontSizeUsed();

    static void Describe(TypeBuilder<Text>& t);

protected:
    void PopulateMesh(UiMesh& mesh, float pixelsPerUnit) override;

private:
    struct Inputs {
        const Font* font = nullptr;
        float fontSize = 0, lineSpacing = 0, minSize = 0, maxSize = 0, pixelsPerUnit = 0, scale = 1;
        Vector2 size{0, 0};
        TextAlignment alignment{};
        TextWrap horizontal{};
        TextOverflow vertical{};
        bool bestFit = false, kerning = false;
        bool operator==(const Inputs&) const = default;
    };
    Font& UsedFont() const;
    // Decodes the text again if it changed; true when it did.
    bool SyncText();
    void EnsureLayout(float pixelsPerUnit);
    TextLayoutSettings Settings(float size, float pixelsPerUnit, Vector2 extents) const;
    float OneLineWidth(const std::u32string& points, float size);

    Inputs laidOut;
    std::string laidOutText;
    bool valid = false;
    bool decoded = false;
    std::u32string codepoints;
    TextLayout layout;
    TextLayoutResult result;
    float sizeUsed = 0;
    float pixelsPerUnitUsed = 1;
};

}  // namespace bf
