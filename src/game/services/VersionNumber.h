#pragma once
// Version texts as comparable numbers: "1.2.3" is 10203, "1.2" 10200, "1" 10000 (two digits a
// piece; four or more pieces are not normalised). Whitespace around each piece is ignored; a
// piece is decimal digits only; a number too large for 64 bits is no version.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bf {

struct VersionNumber {
    static std::optional<int64_t> Parse(std::string_view version);
    // `text` as it may go into the log: control and non-ASCII bytes escaped, at most 64 characters.
    static std::string ForLog(std::string_view text);
    // Spaces, tabs and line ends trimmed from both sides.
    static std::string_view Trim(std::string_view s);
};

}  // namespace bf
