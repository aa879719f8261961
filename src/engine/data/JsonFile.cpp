#include "engine/data/JsonFile.h"

#include <fstream>
#include <sstream>

namespace bf {

TextPosition PositionOf(std::string_view text, size_t byteOffset) {
    TextPosition p;
    const size_t end = std::min(byteOffset, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++p.column;  // count characters, not UTF-8 continuation bytes
        }
    }
    return p;
}

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view shownName, std::string& error) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // The byte the parser stopped at is one past the offending character.
        const size_t at = e.byte > 0 ? e.byte - 1 : 0;
        const TextPosition p = PositionOf(text, at);
        std::string what = e.what();
        // Keep the parser's reason, not its own prefix and position.
        if (size_t colon = what.find(": "); colon != std::string::npos && what.find("parse error") != std::string::npos)
            what = what.substr(colon + 2);
        error = std::string(shownName) + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": " + what;
        return std::nullopt;
    }
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(s).str();
}

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path, std::string_view shownName,
                                           std::string& error) {
    std::optional<std::string> text = ReadTextFile(path);
    if (!text) {
        error = std::string(shownName) + ": cannot read the file";
        return std::nullopt;
    }
    return ParseJson(*text, shownName, error);
}

}  // namespace bf
