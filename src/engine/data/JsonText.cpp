/*
 * Writes JSON while keeping the original wording of the parts that did not change. The constructor
 * scans the source text for the spans of its objects and arrays, pairs them by order with the
 * containers of the parsed value and files them under their dump. Write returns the original text
 * when the whole value is unchanged; otherwise Emit walks the value, reuses stored text where a
 * dump matches and lays out the rest within kWidth. The pairing depends on the parsed value
 * keeping its keys in text order.
 */
#include "engine/data/JsonText.h"

#include <vector>

namespace bf {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Finds the text of every object and array in order of appearance (a parent before its parts).
// Returns false on text that is not the JSON it should be.
class SpanScanner {
public:
    explicit SpanScanner(std::string_view t) : text(t) {}
    std::vector<std::pair<size_t, size_t>> spans;

    // Consumes one value. Numbers and literals are skipped up to the next delimiter without being
    // checked, since the scan is after containers.
    bool Value() {
        SkipSpace();
        if (at >= text.size()) return false;
        const char c = text[at];
        if (c == '{' || c == '[') return Container(c == '{' ? '}' : ']', c == '{');
        if (c == '"') return String();
        while (at < text.size() && !IsSpace(text[at]) && text[at] != ',' && text[at] != '}' && text[at] != ']') ++at;
        return true;
    }
    bool AtEnd() {
        SkipSpace();
        return at == text.size();
    }

private:
    bool Container(char close, bool isObject) {
        // The slot is taken before the children are scanned, which puts a parent ahead of its
        // parts. It is an index because the vector may reallocate meanwhile.
        const size_t slot = spans.size();
        spans.emplace_back(at, 0);
        ++at;
        SkipSpace();
        // Empty containers end here, so the loop below can demand an element on each pass.
        if (at < text.size() && text[at] == close) {
            spans[slot].second = ++at;
            return true;
        }
        while (true) {
            if (isObject) {
                SkipSpace();
                if (!String()) return false;
                SkipSpace();
                if (at >= text.size() || text[at] != ':') return false;
                ++at;
            }
            if (!Value()) return false;
            SkipSpace();
            if (at >= text.size()) return false;
            if (text[at] == ',') {
                ++at;
                continue;
            }
            if (text[at] != close) return false;
            spans[slot].second = ++at;
            return true;
        }
    }
    bool String() {
        if (at >= text.size() || text[at] != '"') return false;
        for (++at; at < text.size(); ++at) {
            // Steps over the escaped character, so \" does not close the string.
            if (text[at] == '\\') ++at;
            else if (text[at] == '"') return ++at, true;
        }
        return false;
    }
    void SkipSpace() {
        while (at < text.size() && IsSpace(text[at])) ++at;
    }
    std::string_view text;
    size_t at = 0;
};

// Objects and arrays of a parsed value in the scanner's order.
void Containers(const OrderedJson& v, std::vector<const OrderedJson*>& out) {
    // Scalars are left out, as the scanner records no span for them; the two lists must match
    // entry by entry.
    if (!v.is_object() && !v.is_array()) return;
    out.push_back(&v);
    for (const OrderedJson& child : v) Containers(child, out);
}

void Pad(std::string& out, size_t n) { out.append(n, ' '); }

// Moves every line after the first by (to - from) columns.
void AppendReindented(std::string_view text, size_t from, size_t to, std::string& out) {
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] != '\n') continue;
        // From 2 to 6 adds four spaces after a newline; from 6 to 2 removes up to four and stops
        // early at a character that is not a space. Values are unaffected, because JSON strings
        // cannot hold a raw newline.
        if (to >= from) {
            Pad(out, to - from);
        } else {
            size_t drop = from - to;
            while (drop > 0 && i + 1 < text.size() && text[i + 1] == ' ') ++i, --drop;
        }
    }
}

// Differs from dump() by the space after commas and colons: {"a": [1, 2]} rather than {"a":[1,2]}.
void AppendCompact(const OrderedJson& v, std::string& out) {
    if (v.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            out += OrderedJson(it.key()).dump();
            out += ": ";
            AppendCompact(it.value(), out);
        }
        out += '}';
    } else if (v.is_array()) {
        out += '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            AppendCompact(v[i], out);
        }
        out += ']';
    } else {
        out += v.dump();
    }
}

}  // namespace

std::string CompactJson(const OrderedJson& v) {
    std::string out;
    AppendCompact(v, out);
    return out;
}

JsonText::JsonText(std::string_view text, const OrderedJson& parsed) : original(text), originalDump(parsed.dump()) {
    SpanScanner scanner(original);
    // With no spans stored, Emit formats everything afresh, while Write can still return the
    // original for an unchanged value.
    if (!scanner.Value() || !scanner.AtEnd()) return;
    std::vector<const OrderedJson*> values;
    Containers(parsed, values);
    // Duplicate keys or a text that is not the parsed value: keep nothing rather than wrong text.
    if (values.size() != scanner.spans.size()) return;
    const std::string_view all(original);
    for (size_t i = 0; i < values.size(); ++i) {
        // The stored indent is that of the line where the container opens, not the container's own
        // column: for an array opened by a line reading '  "a": [' it is 2.
        auto [begin, end] = scanner.spans[i];
        size_t lineStart = all.rfind('\n', begin);
        lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
        size_t indent = lineStart;
        while (indent < begin && all[indent] == ' ') ++indent;
        // Of several equal containers the first one's text is kept and serves them all.
        spans.try_emplace(values[i]->dump(), Span{all.substr(begin, end - begin), indent - lineStart});
    }
}

std::string JsonText::Write(const OrderedJson& value) const {
    // Returns the text byte for byte, including its ending; newly written text gets one final
    // newline.
    if (!original.empty() && value.dump() == originalDump) return original;
    std::string out;
    Emit(value, 0, 0, out);
    out += '\n';
    return out;
}

// lineIndent is the indentation of the current line and column is where v starts on it; the caller
// has already written the indentation and any key.
void JsonText::Emit(const OrderedJson& v, size_t lineIndent, size_t column, std::string& out) const {
    const bool container = v.is_object() || v.is_array();
    if (container && !v.empty()) {
        if (auto it = spans.find(v.dump()); it != spans.end()) {
            AppendReindented(it->second.text, it->second.lineIndent, lineIndent, out);
            return;
        }
    }
    std::string compact = CompactJson(v);
    // One line when it fits, with room for the comma that may follow.
    if (!container || v.empty() || column + compact.size() + 1 <= kWidth) {
        out += compact;
        return;
    }
    const size_t inner = lineIndent + 2;
    out += v.is_object() ? "{\n" : "[\n";
    bool first = true;
    size_t at = 0;  // column on the current line
    for (auto it = v.begin(); it != v.end(); ++it) {
        const bool scalar = !it.value().is_object() && !it.value().is_array();
        const std::string key = v.is_object() ? OrderedJson(it.key()).dump() + ": " : std::string();
        // Scalars of an object share a line while it fits: "name": "Pine", "layer": "Decoration".
        const std::string text = scalar ? key + it.value().dump() : std::string();
        // Joining needs a preceding scalar on the same line. With at = 20 and a text of 8, the
        // line would take 20 + 2 + 8 + 1 = 31 columns, counting the separator and a following
        // comma. Array elements do not join.
        if (!first && scalar && v.is_object() && at > inner && at + 2 + text.size() + 1 <= kWidth &&
            std::prev(it).value().is_primitive()) {
            out += ", " + text;
            at += 2 + text.size();
            continue;
        }
        // The comma is written once another entry is known to follow, so the last one has none.
        if (!first) out += ",\n";
        first = false;
        Pad(out, inner);
        out += key;
        at = inner + key.size();
        if (scalar) {
            out += it.value().dump();
            at += it.value().dump().size();
        } else {
            // Passing at as the column makes the width check count the key in front of the
            // container.
            Emit(it.value(), inner, at, out);
            at = 0;  // a container ends its line
        }
    }
    out += '\n';
    // Lines the closing bracket up with the line that opened the container.
    Pad(out, lineIndent);
    out += v.is_object() ? '}' : ']';
}

}  // namespace bf
