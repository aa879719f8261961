/*
 * Lays out a string and turns the placed glyphs into textured rectangles, repeating the layout
 * when the text or a setting it depends on has changed. EnsureLayout makes that check, picks the
 * font size and fills result, which Layout and PopulateMesh then read. Layout works in pixels and
 * the mesh in local units, so sizes are multiplied by pixels per unit going in and divided by it
 * coming out. The measuring methods lay out into objects of their own and leave result untouched.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/Utf8.h"

namespace bf {

Font& Text::UsedFont() const { return font ? *font : *Font::Default(); }

TextLayoutSettings Text::Settings(float size, float ppu, Vector2 extents) const {
    TextLayoutSettings s;
    s.font = &UsedFont();
    s.pixelSize = size * ppu;
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.wrap = wrap;
    s.overflow = overflow;
    s.extents = extents * ppu;
    s.kerning = kerning;
    return s;
}

bool Text::SyncText() {
    if (decoded && laidOutText == text) return false;
    // Room to grow (a counter passing 9, a longer caption) without reallocating each time.
    if (laidOutText.capacity() < std::max<size_t>(32, text.size()))
        laidOutText.reserve(std::max<size_t>(32, 2 * text.size()));
    // A code point takes at least one byte of UTF-8, so the byte count is room enough.
    if (codepoints.capacity() < text.size()) codepoints.reserve(std::max<size_t>(32, 2 * text.size()));
    laidOutText = text;
    codepoints.clear();
    DecodeUtf8(text, codepoints);
    decoded = true;
    return true;
}

void Text::EnsureLayout(float ppu) {
    const UIRect* rect = Rect();
    Inputs in;
    in.font = &UsedFont();
    in.fontSize = fontSize;
    in.lineSpacing = lineSpacing;
    in.minSize = bestFitMinSize;
    in.maxSize = bestFitMaxSize;
    in.pixelsPerUnit = ppu;
    in.size = rect ? rect->Rect().Size() : Vector2Zero;
    in.alignment = alignment;
    in.horizontal = wrap;
    in.vertical = overflow;
    in.bestFit = bestFit;
    in.kerning = kerning;
    in.scale = std::isfinite(sizeScale) ? std::clamp(sizeScale, 1.0f, 4.0f) : 1.0f;
    // SyncText stands first because || would skip it when the layout is already invalid, leaving
    // codepoints behind the text.
    if (SyncText() || !valid || !(in == laidOut)) valid = false;
    if (valid) return;
    laidOut = in;
    valid = true;
    pixelsPerUnitUsed = ppu;

    float size = fontSize;
    if (bestFit) {
        // Whole canvas units, largest first that fits; the smallest when none does.
        const int lo = std::max(1, static_cast<int>(std::ceil(std::min(bestFitMinSize, bestFitMaxSize))));
        int hi = std::max(lo, static_cast<int>(std::floor(std::max(bestFitMinSize, bestFitMaxSize) * in.scale)));
        hi = std::min(hi, lo + 4096);
        int best = lo, a = lo, b = hi;
        // A binary search that takes it that if a size fits, smaller ones do too. From 10 to 40 it
        // tries 25, then 33 if that fits. The cap on hi keeps it to 13 layouts at most.
        while (a <= b) {
            const int mid = a + (b - a) / 2;
            layout.Run(codepoints, Settings(static_cast<float>(mid), ppu, in.size), result);
            if (result.fits) {
                best = mid;
                a = mid + 1;
            } else {
                b = mid - 1;
            }
        }
        size = static_cast<float>(best);
    } else if (in.scale > 1) {
        // Grown in eight steps, the largest that fits; the size as set when none does.
        for (int step = 8; step > 0; --step) {
            // With fontSize 20 and scale 2 the steps are 40, 37.5, 35 and so on down to 22.5.
            const float grown = fontSize * (1 + (in.scale - 1) * static_cast<float>(step) / 8);
            layout.Run(codepoints, Settings(grown, ppu, in.size), result);
            if (result.fits) {
                size = grown;
                break;
            }
        }
    }
    sizeUsed = size;
    // The last size tried need not be the one chosen, so result has to be made again at the final
    // size.
    layout.Run(codepoints, Settings(size, ppu, in.size), result);
    // At the size it is drawn at (not those best fit only tried), any number it may show next.
    UsedFont().CacheDigits(TextLayout::RasterSize(size * ppu));
}

const TextLayoutResult& Text::Layout() {
    EnsureLayout(PixelsPerUnit());
    return result;
}

float Text::FontSizeUsed() {
    EnsureLayout(PixelsPerUnit());
    return sizeUsed;
}

float Text::OneLineWidth(const std::u32string& points, float size) {
    const float ppu = PixelsPerUnit();
    TextLayoutSettings s = Settings(size, ppu, {1e6f, 1e6f});
    s.wrap = TextWrap::None;
    s.overflow = TextOverflow::Overflow;
    TextLayoutResult measured;
    TextLayout scratch;
    scratch.Run(points, s, measured);
    return measured.size.x / ppu;
}

float Text::PreferredWidth() {
    // codepoints is now newer than result. The next SyncText will report no change, so clearing
    // valid here is what makes EnsureLayout lay out again.
    if (SyncText()) valid = false;
    return OneLineWidth(codepoints, fontSize);
}

float Text::MeasureWidth(std::string_view s) { return MeasureWidth(s, fontSize); }

float Text::MeasureWidth(std::string_view s, float size) {
    std::u32string points;
    DecodeUtf8(s, points);
    return OneLineWidth(points, size);
}

float Text::PreferredHeight() {
    const float ppu = PixelsPerUnit();
    const UIRect* rect = Rect();
    if (SyncText()) valid = false;
    // Wrapping stays as set, so this is the height needed at the rectangle's present width; the
    // huge vertical extent keeps the rectangle's own height out of it.
    TextLayoutSettings s = Settings(fontSize, ppu, {rect ? rect->Rect().width : 0.0f, 1e6f});
    s.overflow = TextOverflow::Overflow;
    TextLayoutResult measured;
    TextLayout scratch;
    scratch.Run(codepoints, s, measured);
    return codepoints.empty() ? 0.0f : measured.size.y / ppu;
}

void Text::PopulateMesh(UiMesh& mesh, float ppu) {
    EnsureLayout(ppu);
    const UIRect* rect = Rect();
    if (!rect) return;
    Vector2 origin = rect->Rect().Min();
    const float inv = 1.0f / pixelsPerUnitUsed;
    // Glyphs were rasterised for whole pixels: on an unrotated, unscaled-by-fraction screen
    // placement, move the text so that its origin lands on one and the letters stay sharp.
    const Matrix4& m = GetTransform().LocalToWorld();
    // The shift makes sense just where local axes line up with the screen's and one layout pixel
    // covers one screen pixel.
    if (m[0][1] == 0 && m[1][0] == 0 && std::fabs(m[0][0] - pixelsPerUnitUsed) < 1e-4f * pixelsPerUnitUsed) {
        const Vector4 screen = m * Vector4(origin, 0, 1);
        // An origin at screen x 10.3 with 2 pixels per unit is 0.3 pixels too far right, so the
        // text moves left by 0.15 units.
        origin -= Vector2(screen.x - std::round(screen.x), screen.y - std::round(screen.y)) * inv;
    }
    const Color c = VertexColor();
    for (const PlacedGlyph& g : result.glyphs) {
        // Set for each glyph, since glyphs carry their own texture and may not share one.
        mesh.SetTexture(g.texture);
        mesh.AddRect(origin + g.rect.Min() * inv, origin + g.rect.Max() * inv, g.uvMin, g.uvMax, c);
    }
}

}  // namespace bf
