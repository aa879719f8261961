/*
 * Turns JSON text into a document, or into an error string that gives the position. ParseJson
 * feeds the nlohmann SAX parser into DocumentBuilder, which grows the tree through a stack of open
 * containers and records why parsing stopped. On failure ParseJson tells apart excess depth, a
 * number out of range and a syntax error, then scans the text again to turn a byte offset into
 * line and column. ReadJsonFile puts file reading in front of this.
 */
#include "engine/data/JsonFile.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"

namespace bf {
namespace {

// Builds the document from the parser's events, so that every failure (a syntax error, a number
// beyond a double, nesting too deep) comes back as an error instead of an exception, and so that
// a key given twice in one object is noticed.
class DocumentBuilder {
public:
    using json = nlohmann::json;

    // Keeps a view of the name, so the caller's string must outlive the builder.
    explicit DocumentBuilder(std::string_view shownName) : shown(shownName) {}

    // The parser calls these event methods; returning true lets it go on and false stops it.
    bool null() { return Add(json(nullptr)); }
    bool boolean(bool v) { return Add(json(v)); }
    bool number_integer(json::number_integer_t v) { return Add(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return Add(json(v)); }
    bool number_float(json::number_float_t v, const std::string&) { return Add(json(v)); }
    bool string(std::string& v) { return Add(json(std::move(v))); }
    bool binary(json::binary_t& v) { return Add(json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(json::value_t::object); }
    bool start_array(std::size_t) { return Open(json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Holds the key until the event for its value arrives. The duplicate check works because the
    // earlier value is already stored in the object.
    bool key(std::string& k) {
        json& object = *open.back();
        if (object.contains(k)) {
            std::string where;
            for (const std::string& part : path) where += "/" + part;
            LogWarning("{}: {}: the key '{}' is given twice in one object; the last one counts", shown,
                       where.empty() ? "/" : where, k);
        }
        nextKey = std::move(k);
        return true;
    }

    // Stores the details for ParseJson to turn into a message; returning false ends the parse
    // without a throw.
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        failed = true;
        failedAt = position;
        failedToken = token;
        failedId = e.id;
        failure = e.what();
        return false;
    }

    // Leaves the builder's root moved from, so call it once, after a successful parse.
    json TakeRoot() { return std::move(root); }

    bool failed = false;
    bool tooDeep = false;
    std::size_t failedAt = 0;
    std::string failedToken;
    int failedId = 0;
    std::string failure;

private:
    // Puts a finished value where the innermost open container expects it, or makes it the root.
    bool Add(json&& value) {
        if (open.empty()) {
            root = std::move(value);
            return true;
        }
        json& parent = *open.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
        } else {
            // Assignment overwrites an earlier value under the same key, which is what makes the
            // last one count.
            parent[nextKey] = std::move(value);
        }
        return true;
    }

    bool Open(json::value_t type) {
        // The size counts containers already open, so 1024 nested levels pass and the 1025th is
        // refused.
        if (open.size() >= kMaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        json* child = nullptr;
        if (open.empty()) {
            root = json(type);
            child = &root;
        } else if (json& parent = *open.back(); parent.is_array()) {
            // Taken before the push, so the first element is "0".
            path.push_back(std::to_string(parent.size()));
            parent.push_back(json(type));
            child = &parent.back();
        } else {
            path.push_back(nextKey);
            // A repeated key starts again from an empty container; the two values are not merged.
            child = &(parent[nextKey] = json(type));
        }
        open.push_back(child);
        return true;
    }

    bool Close() {
        open.pop_back();
        // The root has no path entry, so path is one shorter than open and closing the root pops
        // nothing from it.
        if (!path.empty() && !open.empty()) path.pop_back();
        return true;
    }

    std::string_view shown;
    json root;
    // Pointers into root. They stay valid because a container gains no further elements while one
    // of its children is open.
    std::vector<json*> open;
    std::vector<std::string> path;  // of the innermost open value, for messages
    std::string nextKey;
};

// The byte at which the brackets first open deeper than the limit.
size_t DepthExceededAt(std::string_view text) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            // Cannot drop below zero: this runs on text whose brackets the parser accepted up to
            // the one that was too deep.
            --depth;
        }
    }
    return text.size();
}

std::string Located(std::string_view text, std::string_view shownName, size_t at, std::string_view what) {
    const TextPosition p = PositionOf(text, at);
    return std::string(shownName) + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": " +
           std::string(what);
}

}  // namespace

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
    DocumentBuilder builder(shownName);
    try {
        if (nlohmann::json::sax_parse(text.begin(), text.end(), &builder)) return builder.TakeRoot();
    } catch (const std::exception& e) {
        // The parser reports through the builder; this is only a last line of defence.
        error = std::string(shownName) + ": " + e.what();
        return std::nullopt;
    }
    // Tested first, because a stop requested by Open reaches no parse_error and leaves failure
    // empty.
    if (builder.tooDeep) {
        error = Located(text, shownName, DepthExceededAt(text),
                        "values are nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return std::nullopt;
    }
    // 406 is the library's id for a number that overflows. The recorded position is just past the
    // token: in "[1e999]" it is 6, and 6 - 5 gives offset 1, reported as column 2.
    if (builder.failedId == 406) {
        // A number beyond the range of a double: point at its first character.
        const size_t start = builder.failedAt >= builder.failedToken.size() ? builder.failedAt - builder.failedToken.size() : 0;
        error = Located(text, shownName, start, "number out of range: " + builder.failedToken);
        return std::nullopt;
    }
    // The byte the parser stopped at is one past the offending character.
    std::string what = builder.failure;
    // Keep the parser's reason, not its own prefix and position.
    if (size_t colon = what.find(": "); colon != std::string::npos && what.find("parse error") != std::string::npos)
        what = what.substr(colon + 2);
    error = Located(text, shownName, builder.failedAt > 0 ? builder.failedAt - 1 : 0, what);
    return std::nullopt;
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are on disk, so offsets match the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    // An empty file gives an empty string, not nullopt: copying no characters sets the fail bit of
    // s, which is not tested.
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
