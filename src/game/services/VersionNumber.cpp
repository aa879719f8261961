/*
 * Turns a dotted version text into one integer that can be compared, and makes fetched text
 * printable for the log. Parse trims and reads each piece, then folds the pieces together in base
 * 100, giving up at the first bad piece or overflow.
 */
#include "game/services/VersionNumber.h"

#include <vector>

namespace bf {
namespace {

constexpr std::size_t kLogLength = 64;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Computes total * factor + add in place and returns false on overflow; `total` is then
// meaningless and the caller must drop it.
bool MulAdd(int64_t& total, int64_t factor, int64_t add) {
    return !__builtin_mul_overflow(total, factor, &total) && !__builtin_add_overflow(total, add, &total);
}

}  // namespace

std::string_view VersionNumber::Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<int64_t> VersionNumber::Parse(std::string_view version) {
    std::vector<int64_t> pieces;
    for (;;) {
        const std::size_t dot = version.find('.');
        const std::string_view piece = Trim(version.substr(0, dot));
        // Rejects an empty text as well as "1..2" and "1.", whose last piece is empty.
        if (piece.empty()) return std::nullopt;
        int64_t value = 0;
        for (char c : piece) {
            if (c < '0' || c > '9') return std::nullopt;
            if (!MulAdd(value, 10, c - '0')) return std::nullopt;
        }
        pieces.push_back(value);
        if (dot == std::string_view::npos) break;
        version.remove_prefix(dot + 1);
    }
    // Piece k of n counts 100^(n-1-k); fewer than three pieces are padded to three.
    int64_t total = 0;
    // For "1.2" the total goes 1, then 102; the padding below makes it 10200.
    for (int64_t piece : pieces)
        if (!MulAdd(total, 100, piece)) return std::nullopt;
    for (std::size_t n = pieces.size(); n < 3; ++n)
        if (!MulAdd(total, 100, 0)) return std::nullopt;
    return total;
}

std::string VersionNumber::ForLog(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (char ch : text) {
        if (out.size() >= kLogLength) break;
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += ch;
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // An escape adds four characters at once: 63 plus 4 is 67, cut back to 64.
    if (out.size() > kLogLength) out.resize(kLogLength);
    return out;
}

}  // namespace bf
