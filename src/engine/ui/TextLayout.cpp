/*
 * Turns code points into positioned glyph quads in a pixel box. Run works in stages that each need
 * the one before: it measures an advance per character, breaks the text into lines from those
 * advances, decides how many lines show, then aligns and places their glyphs. The advances and
 * lines are scratch members that each call overwrites, while everything the caller sees goes into
 * the result.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"

namespace bf {
namespace {
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0; }
// A tab is left out because it has a width. Other control characters, "\n" included, get no
// advance and no glyph.
bool IsInvisible(char32_t c) { return c < 0x20 && c != U'\t'; }

float HorizontalFactor(TextAlignment a) {
    switch (a) {
        case TextAlignment::Top: case TextAlignment::Center: case TextAlignment::Bottom: return 0.5f;
        case TextAlignment::TopRight: case TextAlignment::Right: case TextAlignment::BottomRight: return 1.0f;
        default: return 0.0f;
    }
}
float VerticalFactor(TextAlignment a) {  // 0 top, 0.5 middle, 1 bottom
    switch (a) {
        case TextAlignment::Left: case TextAlignment::Center: case TextAlignment::Right: return 0.5f;
        case TextAlignment::BottomLeft: case TextAlignment::Bottom: case TextAlignment::BottomRight: return 1.0f;
        default: return 0.0f;
    }
}
}  // namespace

// Rounds to a whole size that the font accepts: 14.4 gives 14 and 0.3 gives 1. The cap at 1e6
// comes before rounding so that a huge size still fits an int.
int TextLayout::RasterSize(float pixelSize) {
    return std::clamp(static_cast<int>(std::lround(std::min(pixelSize, 1e6f))), 1, Font::kMaxPixelSize);
}

void TextLayout::Run(const std::u32string& text, const TextLayoutSettings& s, TextLayoutResult& out) {
    out.glyphs.clear();
    out.size = {0, 0};
    out.lineCount = out.shownLines = out.missingGlyphs = 0;
    out.fits = true;
    // Written as a negated comparison so that NaN is refused too. The caller then gets an empty
    // result that counts as fitting.
    if (!s.font || !(s.pixelSize > 0) || !std::isfinite(s.pixelSize)) return;
    Font& font = *s.font;

    const int raster = RasterSize(s.pixelSize);
    // For a size of 14.4 the raster is 14 and k is about 1.029. Every metric taken from the font
    // is multiplied by it, so the layout follows the requested size and not the rounded one.
    const float k = s.pixelSize / static_cast<float>(raster);  // > 1 only past the raster limit
    const FontMetrics m = font.Metrics(raster);
    const float ascender = m.ascender * k, descender = m.descender * k;
    const float lineHeight = m.lineHeight * k * s.lineSpacing;
    const float spaceAdvance = font.Glyph(U' ', raster).advance * k;

    const size_t n = text.size();
    // The capacity of advances decides for all three buffers. A text of 100 characters reserves
    // 200 advances, 54 lines and 200 glyphs.
    if (advances.capacity() < n) {
        // Room to grow, so that a text that changes each frame lays out without allocating.
        const size_t room = std::max<size_t>(32, 2 * n);
        advances.reserve(room);
        lines.reserve(room / 4 + 4);
        out.glyphs.reserve(room);
    }
    advances.assign(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = text[i];
        if (c == U'\t') advances[i] = spaceAdvance * 4;
        else if (!IsInvisible(c)) {
            advances[i] = font.Glyph(c, raster).advance * k;
            // The pair's kerning moves this glyph: it belongs to the previous one's advance.
            if (s.kerning && i > 0 && !IsInvisible(text[i - 1])) advances[i - 1] += font.Kerning(text[i - 1], c, raster) * k;
        }
    }

    // Line breaking: at "\n" always; when wrapping, at the last space that keeps the line inside
    // the box, or between two characters when a word alone is wider than the box.
    const bool wrap = s.wrap == TextWrap::Wrap;
    // The slack keeps rounding errors in the summed advances from wrapping a line that exactly
    // fills the box.
    const float maxWidth = s.extents.x + 0.01f;
    lines.clear();
    // Trailing spaces are left out of the width, so they affect neither alignment nor fitting, but
    // they stay in the line's range.
    auto push = [&](size_t begin, size_t end) {
        size_t trimmed = end;
        while (trimmed > begin && IsSpace(text[trimmed - 1])) --trimmed;
        float w = 0;
        for (size_t j = begin; j < trimmed; ++j) w += advances[j];
        lines.push_back({begin, end, w});
    };
    size_t lineStart = 0;
    float pen = 0;
    size_t lastSpace = SIZE_MAX;
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = text[i];
        // The break character belongs to neither line, so a text ending in "\n" gets an empty last
        // line.
        if (c == U'\n') {
            push(lineStart, i);
            lineStart = i + 1;
            pen = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        if (IsSpace(c)) {
            lastSpace = i;
            pen += advances[i];  // spaces may hang past the edge
            continue;
        }
        // Asking for i > lineStart leaves at least one character on a line, however narrow the box
        // is.
        if (wrap && pen + advances[i] > maxWidth && i > lineStart) {
            if (lastSpace != SIZE_MAX && lastSpace >= lineStart) {
                // With advances of 10 and a box of 50, "ab cdef" overflows at "e". The line "ab"
                // is pushed, the space is dropped, and pen restarts at 20 for the "cd" already
                // passed.
                push(lineStart, lastSpace);
                lineStart = lastSpace + 1;
                lastSpace = SIZE_MAX;
                pen = 0;
                for (size_t j = lineStart; j < i; ++j) pen += advances[j];
            }
            // Tested again because the break at a space may have made enough room. If not, the
            // word is split before this character.
            if (pen + advances[i] > maxWidth && i > lineStart) {
                push(lineStart, i);
                lineStart = i;
                pen = 0;
            }
        }
        pen += advances[i];
    }
    // Runs for an empty text too, so there is always at least one line and the height is never
    // that of zero lines.
    push(lineStart, n);

    out.lineCount = static_cast<int>(lines.size());
    int shown = out.lineCount;
    if (s.overflow == TextOverflow::Truncate) {
        // A line shows when its em box fits under the ones above it.
        shown = 0;
        while (shown < out.lineCount && static_cast<float>(shown) * lineHeight + s.pixelSize <= s.extents.y + 0.5f) ++shown;
    }
    out.shownLines = shown;
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    const float blockHeight = static_cast<float>(out.lineCount - 1) * lineHeight + (ascender - descender);
    out.size = {widest, blockHeight};
    // Unwrapped lines count too: a one-line title that runs past its box does not fit.
    out.fits = shown == out.lineCount && widest <= maxWidth;
    // Leaves only after size and fits are set, so the measurements hold even when no line shows.
    if (shown == 0) return;

    const float shownHeight = static_cast<float>(shown - 1) * lineHeight + (ascender - descender);
    // Only the shown lines are aligned. With y up, a box of 100 and 40 of shown text, top is 100,
    // 70 or 40 for top, middle and bottom.
    const float top = s.extents.y - (s.extents.y - shownHeight) * VerticalFactor(s.alignment);
    const float hx = HorizontalFactor(s.alignment);
    for (int li = 0; li < shown; ++li) {
        const Line& line = lines[static_cast<size_t>(li)];
        // The line offset is multiplied out before rounding, so fractions of a pixel do not add up
        // from line to line.
        const float baseline = std::round(top - ascender - static_cast<float>(li) * lineHeight);
        float x = std::round((s.extents.x - line.width) * hx);
        for (size_t i = line.begin; i < line.end; ++i) {
            const char32_t c = text[i];
            if (IsInvisible(c)) continue;
            const FontGlyph& g = font.Glyph(c, raster);
            if (g.missing) ++out.missingGlyphs;
            if (g.texture && g.width > 0) {
                PlacedGlyph p;
                // At k = 1 the glyph snaps to whole pixels so that its bitmap maps one to one. The
                // pen x itself stays unrounded, which keeps the error from growing along the line.
                const float gx = (k == 1.0f ? std::round(x) : x) + static_cast<float>(g.left) * k;
                p.rect = {gx, baseline + static_cast<float>(g.top - g.height) * k, static_cast<float>(g.width) * k,
                          static_cast<float>(g.height) * k};
                p.uvMin = g.uvMin;
                p.uvMax = g.uvMax;
                p.texture = g.texture;
                out.glyphs.push_back(p);
            }
            x += advances[i];
        }
    }
}

}  // namespace bf
