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
std::u32string DecodeUtf8(std::string_view text);

}  // namespace bf
