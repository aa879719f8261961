#pragma once
// Writing JSON the way our data files read: two-space indents, a value on one line when it fits,
// and the original text kept for every object and array that did not change, so that saving a
// file after a small edit gives a small diff and saving an untouched file gives the same bytes.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

namespace bf {

using OrderedJson = nlohmann::ordered_json;

class JsonText {
public:
    // No original: every value is laid out afresh.
    JsonText() = default;
    // text: what `parsed` was parsed from (with its key order kept).
    JsonText(std::string_view text, const OrderedJson& parsed);

    // The text of value, ending in a newline. A value equal to the whole original is the
    // original text itself.
    std::string Write(const OrderedJson& value) const;

    static constexpr size_t kWidth = 120;  // columns a one-line value may reach

private:
    struct Span {
        std::string_view text;
        size_t lineIndent = 0;  // indentation of the line the value starts on
    };
    void Emit(const OrderedJson& v, size_t lineIndent, size_t column, std::string& out) const;

    std::string original;
    std::string originalDump;
    std::unordered_map<std::string, Span> spans;  // by the value's compact dump
};

// A value on one line: {"a": 1, "b": [1, 2]}.
std::string CompactJson(const OrderedJson& v);

}  // namespace bf
