/*
 * Owns the FreeType library, the opened faces and a cache of rasterised glyphs. Glyph looks in the
 * cache first; on a miss it sets the face's size, renders through FreeType and copies the coverage
 * into the atlas, and a glyph that fails to load or render becomes a box. Faces, atlas and scratch
 * buffer are shared and changed without a lock, so callers have to keep their calls from
 * overlapping.
 */
#include "engine/ui/FontLibrary.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace bf {
namespace {
// No real face gets this id: Open refuses once there are 0xFFFF faces, so the last id is 0xFFFE.
constexpr uint16_t kBoxFaceId = 0xFFFF;

// Packs the face id from bit 48, the glyph from bit 16 and the size into the low 16 bits: face 1,
// glyph 5 at 20 pixels is 0x0001000000050014.
uint64_t GlyphKey(uint16_t faceId, unsigned glyph, int pixelSize) {
    return (static_cast<uint64_t>(faceId) << 48) | (static_cast<uint64_t>(glyph & 0xFFFFFFu) << 16) |
           static_cast<uint64_t>(pixelSize & 0xFFFF);
}
}  // namespace

bool FontFace::SetPixelSize(int px) {
    if (!face) return false;
    // The remembered size saves a FreeType call, and is right only while every size change on the
    // face goes through this method.
    if (pixelSize == px) return true;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return false;
    pixelSize = px;
    return true;
}

FontLibrary& FontLibrary::Get() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&ft) != 0) {
        LogError("text: FreeType failed to start; every glyph draws as a box");
        ft = nullptr;
    }
    for (const char* pattern : {"sans", "sans:lang=ru", "sans:lang=ko"}) {
        FontFace* f = Match(pattern);
        // Several patterns can lead to the same file, for which Open returns the same pointer, so
        // the search keeps the chain free of repeats.
        if (f && std::find(fallbacks.begin(), fallbacks.end(), f) == fallbacks.end()) fallbacks.push_back(f);
    }
    nodes.Reserve(1);  // its first chunk at load rather than at the first glyph
    glyphs.reserve(2048);
    scratch.reserve(static_cast<size_t>(Font::kMaxPixelSize) * Font::kMaxPixelSize);
}

FontLibrary::~FontLibrary() {
    // FT_Done_FreeType also discards the faces made from the library, so they are released first,
    // while their handles are still valid.
    for (auto& f : faces)
        if (f->face) FT_Done_Face(f->face);
    faces.clear();
    if (ft) FT_Done_FreeType(ft);
}

FontFace* FontLibrary::Open(const std::string& path, int index) {
    for (auto& f : faces)
        if (f->path == path && f->index == index) return f.get();
    if (!ft || faces.size() >= kBoxFaceId) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(ft, path.c_str(), index, &face) != 0) {
        LogError("text: cannot read the font '{}'", path);
        return nullptr;
    }
    // Rasterise loads glyphs with FT_LOAD_NO_BITMAP, so a face without outlines would have nothing
    // to render.
    if (!FT_IS_SCALABLE(face)) {
        LogError("text: '{}' has no outlines (only fixed bitmap sizes); not used", path);
        FT_Done_Face(face);
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    auto f = std::make_unique<FontFace>();
    f->face = face;
    f->path = path;
    f->index = index;
    // The id is the position in faces. Entries stay until the destructor, so ids remain unique in
    // glyph keys, and the unique_ptr keeps each handed-out address fixed as the vector grows.
    f->id = static_cast<uint16_t>(faces.size());
    faces.push_back(std::move(f));
    return faces.back().get();
}

FontFace* FontLibrary::Match(std::string_view pattern) {
    const std::optional<FontFile> file = finder.Match(pattern);
    FontFace* face = file ? Open(file->path, file->index) : nullptr;
    if (!face) LogError("text: no usable font matches '{}'", std::string(pattern));
    return face;
}

FontFace* FontLibrary::Covering(char32_t cp) {
    auto it = covering.find(cp);
    if (it != covering.end()) return it->second;
    FontFace* face = nullptr;
    if (const std::optional<FontFile> file = finder.Covering(cp)) {
        FontFace* candidate = Open(file->path, file->index);
        if (candidate && candidate->GlyphIndex(cp) != 0) face = candidate;
    }
    // A null result is stored as well, so a character without a font costs one finder query rather
    // than one per call.
    covering.emplace(cp, face);
    return face;
}

const FontGlyph& FontLibrary::Glyph(FontFace* face, unsigned glyph, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, Font::kMaxPixelSize);
    // A null face forces glyph 0, so characters that no font has share one cached box per size.
    const uint64_t key = GlyphKey(face ? face->id : kBoxFaceId, face ? glyph : 0, pixelSize);
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it->second;
    FontGlyph g;
    if (face && face->SetPixelSize(pixelSize)) Rasterise(*face, glyph, pixelSize, g);
    else DrawBox(pixelSize, g);
    // Entries are not erased while the library lives and rehashing does not move them, which lets
    // callers keep the reference.
    return glyphs.emplace(key, g).first->second;
}

void FontLibrary::Rasterise(FontFace& f, unsigned glyph, int pixelSize, FontGlyph& out) {
    if (FT_Load_Glyph(f.face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        DrawBox(pixelSize, out);
        return;
    }
    const FT_GlyphSlot slot = f.face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    out.advance = static_cast<float>(slot->advance.x) / 64.0f;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    // A space ends here with its advance already set and a null texture, so the pen moves but
    // nothing is drawn.
    if (w <= 0 || h <= 0) return;
    const uint8_t* coverage = bm.buffer;
    int pitch = bm.pitch;
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        scratch.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Eight pixels share a byte, the leftmost in the high bit: x = 10 is in byte 1
                // under mask 0x20. Each is widened to a full byte, the form the atlas copies.
                const uint8_t byte = bm.buffer[y * bm.pitch + x / 8];
                scratch[static_cast<size_t>(y * w + x)] = (byte & (0x80 >> (x % 8))) ? 255 : 0;
            }
        coverage = scratch.data();
        pitch = w;
    } else if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
        DrawBox(pixelSize, out);
        return;
    }
    AtlasSlot s;
    if (!atlas.Insert(w, h, coverage, pitch, s)) return;
    out.texture = s.texture;
    out.uvMin = s.uvMin;
    out.uvMax = s.uvMax;
    out.width = w;
    out.height = h;
}

void FontLibrary::DrawBox(int pixelSize, FontGlyph& out) {
    // A hollow rectangle as tall as a capital and half an em wide.
    const int w = std::max(3, pixelSize / 2), h = std::max(4, pixelSize * 7 / 10);
    // At 32 pixels the box is 16 by 22 with a border of 2, and the pen moves 20. The minimums
    // leave it hollow even at size 1: 3 by 4 with a border of 1.
    const int t = std::max(1, pixelSize / 16);
    scratch.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < t || y < t || x >= w - t || y >= h - t) scratch[static_cast<size_t>(y * w + x)] = 255;
    // Clears what Rasterise may have filled in before giving up, such as the advance and offsets
    // of an unsupported bitmap.
    out = FontGlyph{};
    out.missing = true;
    out.left = std::max(1, pixelSize / 16);
    out.top = h;
    out.advance = static_cast<float>(w + 2 * out.left);
    AtlasSlot s;
    if (!atlas.Insert(w, h, scratch.data(), w, s)) return;
    out.texture = s.texture;
    out.uvMin = s.uvMin;
    out.uvMax = s.uvMax;
    out.width = w;
    out.height = h;
}

}  // namespace bf
