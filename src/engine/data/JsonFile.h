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

// Parses text; on failure error reads "<shownName>:<line>:<column>: <what is wrong>".
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view shownName, std::string& error);
// Reads and parses a file; a missing or unreadable file is an error too.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path, std::string_view shownName,
                                           std::string& error);
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

}  // namespace bf
