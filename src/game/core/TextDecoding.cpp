/*
 * Chooses the decoding by the byte-order mark alone; text without a known mark is returned
 * unchanged. UTF-16 is read unit by unit, surrogate pairs are joined, and the result is appended
 * as UTF-8.
 */
#include "game/core/TextDecoding.h"

#include <cstdint>

#include "engine/ui/Utf8.h"

namespace bf {
namespace {

std::string FromUtf16(const std::string& bytes, size_t start, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t i) -> uint32_t {
        const auto a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
        return bigEndian ? (uint32_t(a) << 8 | b) : (uint32_t(b) << 8 | a);
    };
    // An odd byte at the end is ignored.
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        uint32_t cp = unit(i);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size()) {
            const uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                // Only the high half is replaced; `i` stays, so the next unit is decoded by
                // itself.
                cp = 0xFFFD;
            }
        } else if (cp >= 0xD800 && cp < 0xE000) {
            // A low half without a high one, or a high half at the end of the text.
            cp = 0xFFFD;
        }
        AppendUtf8(static_cast<char32_t>(cp), out);
    }
    return out;
}

}  // namespace

std::string DecodeText(const std::string& bytes) {
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return FromUtf16(bytes, 2, false);
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return FromUtf16(bytes, 2, true);
    return bytes;
}

}  // namespace bf
