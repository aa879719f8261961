/*
 * Decodes in one forward pass: the lead byte fixes the length, the first payload bits and the
 * smallest value allowed, then each continuation byte adds six bits. E2 82 AC starts as 2, becomes
 * 130, then 8364, which is U+20AC.
 */
#include "engine/ui/Utf8.h"

namespace bf {

void DecodeUtf8(std::string_view text, std::u32string& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2, cp = b & 0x1F, minimum = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, cp = b & 0x0F, minimum = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, cp = b & 0x07, minimum = 0x10000;
        } else {
            out.push_back(ReplacementCharacter);  // continuation byte or C0, C1, F5..FF
            ++i;
            continue;
        }
        int taken = 1;
        // Stops before the first byte that does not continue the sequence, so E2 82 41 yields one
        // U+FFFD and then a normal "A".
        while (taken < length && i + taken < n && (s[i + taken] & 0xC0) == 0x80) {
            cp = (cp << 6) | (s[i + taken] & 0x3F);
            ++taken;
        }
        if (taken < length || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(ReplacementCharacter);
            i += static_cast<size_t>(taken);  // the bytes read belong to the broken sequence
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(length);
    }
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Each code point written uses up at least one byte, so this reservation is always enough.
    out.reserve(text.size());
    DecodeUtf8(text, out);
    return out;
}

}  // namespace bf
