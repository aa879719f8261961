#pragma once
// UTF-8 decoding for text that comes from files and players: never trusts the bytes.
#include <string>
#include <string_view>

namespace bf {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// Appends the code points of `text` to `out`. Each malformed sequence (stray continuation byte,
// truncated or overlong sequence, surrogate, value above U+10FFFF) becomes one U+FFFD and decoding
// resumes at the next byte that can start a sequence.
void DecodeUtf8(std::string_view text, std::u32string& out);

// Appends one code point as UTF-8; the caller has checked that it is a valid scalar value.
inline void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
std::u32string DecodeUtf8(std::string_view text);

}  // namespace bf
