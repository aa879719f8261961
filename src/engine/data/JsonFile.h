#pragma once
// Reading a JSON file with errors that name the file, the line and the column.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bf {

// Line and column (both from 1) of a byte offset into text.
struct TextPosition {
    int line = 1;
    int column = 1;
};
TextPosition PositionOf(std::string_view text, size_t byteOffset);

// Values nested deeper than this are refused, so that no reader recursing over a document runs
// out of stack.
inline constexpr size_t kMaxJsonDepth = 1024;

// Parses text; on failure error reads "<shownName>:<line>:<column>: <what is wrong>". A syntax
// error, a number beyond the range of a double and nesting deeper than kMaxJsonDepth all fail
// this way, never with an exception. A key given twice in one object logs a warning naming it
// (the last value counts).
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view shownName, std::string& error);
// Reads and parses a file; a missing or unreadable file is an error too.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path, std::string_view shownName,
                                           std::string& error);
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

}  // namespace bf
