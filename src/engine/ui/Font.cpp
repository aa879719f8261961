/*
 * Turns code points into glyphs, kerning and line metrics for one typeface. Glyph and kerning
 * lookups go through Resolve, which picks a face and glyph index once per code point and remembers
 * them; FontLibrary then supplies the bitmap for a size. Faces belong to the library and are
 * shared between fonts, each carrying one current pixel size, so code that reads sized data from a
 * face sets the size first.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/ui/FontLibrary.h"

namespace bf {

Font::Font(FontFace* primaryFace, std::string fontName)
    : primary(primaryFace),
      name(std::move(fontName)),
      resolved(0, std::hash<char32_t>{}, std::equal_to<char32_t>{},
               BlockPoolAllocator<std::pair<const char32_t, Resolved>>(FontLibrary::Get().Nodes())) {
    resolved.reserve(512);
    warmSizes.reserve(64);
}

std::shared_ptr<Font> Font::Find(std::string_view pattern) {
    FontFace* face = FontLibrary::Get().Match(pattern);
    if (!face) return nullptr;
    return std::make_shared<Font>(face, std::string(pattern));
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        LogError("text: there is no font file '{}'", path);
        return nullptr;
    }
    FontFace* face = FontLibrary::Get().Open(path, 0);
    if (!face) return nullptr;
    return std::make_shared<Font>(face, std::filesystem::path(path).stem().string());
}

const std::shared_ptr<Font>& Font::Default() {
    // The library finishes construction inside this initialiser, before the font does, so at exit
    // it is destroyed after this static, whose map draws its nodes from the library's pool.
    static const std::shared_ptr<Font> font = [] {
        FontLibrary& lib = FontLibrary::Get();
        FontFace* face = lib.Fallbacks().empty() ? nullptr : lib.Fallbacks().front();
        return std::make_shared<Font>(face, "sans");
    }();
    return font;
}

const std::string& Font::FilePath() const {
    static const std::string none;
    return primary ? primary->path : none;
}

const Font::Resolved& Font::Resolve(char32_t cp) {
    auto it = resolved.find(cp);
    if (it != resolved.end()) return it->second;
    FontLibrary& lib = FontLibrary::Get();
    Resolved r;
    auto tryFace = [&](FontFace* f) {
        if (!f || r.face) return;
        // FreeType returns 0 for a character the face lacks, so only a non-zero index counts, and
        // the first face to have one wins.
        if (const unsigned g = f->GlyphIndex(cp)) r = {f, g};
    };
    tryFace(primary);
    for (FontFace* f : lib.Fallbacks()) tryFace(f);
    // Control characters never send us hunting through every installed font.
    if (!r.face && cp >= 0x20) tryFace(lib.Covering(cp));
    // A failed search is stored too, as a null face with glyph 0, so it is not repeated and the
    // library draws its box.
    return resolved.emplace(cp, r).first->second;
}

void Font::CacheDigits(int pixelSize) {
    // Clamped before the search, so sizes 300 and 256 count as one and are warmed once.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (std::find(warmSizes.begin(), warmSizes.end(), pixelSize) != warmSizes.end()) return;
    warmSizes.push_back(pixelSize);
    FontLibrary& lib = FontLibrary::Get();
    for (char32_t c : std::u32string_view(U"0123456789/:.,+-%x ")) {
        const Resolved& r = Resolve(c);
        lib.Glyph(r.face, r.glyph, pixelSize);
    }
}

const FontGlyph& Font::Glyph(char32_t cp, int pixelSize) {
    const Resolved& r = Resolve(cp);
    return FontLibrary::Get().Glyph(r.face, r.glyph, pixelSize);
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) {
    // This reference survives the next Resolve, since unordered_map keeps its elements in place
    // when it rehashes.
    const Resolved& a = Resolve(left);
    const Resolved& b = Resolve(right);
    // A glyph index has meaning only within its own face, so a pair from two faces cannot be
    // kerned.
    if (!a.face || a.face != b.face || !FT_HAS_KERNING(a.face->face)) return 0;
    if (!a.face->SetPixelSize(std::clamp(pixelSize, 1, kMaxPixelSize))) return 0;
    FT_Vector k{};
    if (FT_Get_Kerning(a.face->face, a.glyph, b.glyph, FT_KERNING_DEFAULT, &k) != 0) return 0;
    // FreeType answers in 1/64 pixel: a k.x of -96 is -1.5 pixels.
    return static_cast<float>(k.x) / 64.0f;
}

FontMetrics Font::Metrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const float px = static_cast<float>(pixelSize);
    // Without a usable face the metrics are proportions of the size: at 20 pixels, 16 up, 4 down
    // and 24 per line.
    if (!primary || !primary->SetPixelSize(pixelSize)) return {px * 0.8f, -px * 0.2f, px * 1.2f};
    const FT_Size_Metrics& m = primary->face->size->metrics;
    FontMetrics out{static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.descender) / 64.0f,
                    static_cast<float>(m.height) / 64.0f};
    // The descender is negative, so 15 and -5 give a line height of 20.
    if (out.lineHeight <= 0) out.lineHeight = out.ascender - out.descender;
    return out;
}

std::string Font::FileFor(char32_t cp) {
    const Resolved& r = Resolve(cp);
    return r.face ? r.face->path : std::string();
}

}  // namespace bf
