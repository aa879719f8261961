/*
 * Wraps a parsed JSON document so that a failed read reports the file and the path of the value at
 * fault. Load hands a file's text to FromText, which parses it and makes the top node. Child nodes
 * point into the same document and share its ownership, so a child stays valid after its parent is
 * gone. Failed checks end in Fail, which throws GenError; the readers with a fallback test Has
 * first, then use the same checks.
 */
#include "common/Json.h"

#include "common/Error.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace bf::assetgen {

namespace {

std::string LineAndColumn(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    // The parser's byte position counts from 1, so the loop stops one short of it: for "a\nb" and
    // byte 3 it passes "a" and the newline and gives 2:1, the place of "b". Columns count bytes,
    // not characters.
    for (size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

}  // namespace

JsonNode JsonNode::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw GenError(file.string() + ": cannot open");
    std::stringstream text;
    text << in.rdbuf();
    return FromText(text.str(), file.string());
}

JsonNode JsonNode::FromText(const std::string& text, const std::string& fileName) {
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw GenError(fileName + ":" + LineAndColumn(text, e.byte) + ": " + e.what());
    }
    auto root = std::make_shared<const nlohmann::json>(std::move(parsed));
    // Points at the document on the heap, so it stays good when root is moved into the node.
    const nlohmann::json* value = root.get();
    return JsonNode(std::move(root), value, "", std::make_shared<const std::string>(fileName));
}

void JsonNode::Fail(const std::string& message) const {
    throw GenError(*file + ": " + (path.empty() ? std::string("(top)") : path) + ": " + message);
}

void JsonNode::ExpectObject() const {
    if (!value->is_object()) Fail("expected an object");
}

// A key whose value is null counts as present, so the readers with a fallback then fail on its
// type.
bool JsonNode::Has(const char* key) const { return value->is_object() && value->contains(key); }

JsonNode JsonNode::operator[](const char* key) const {
    ExpectObject();
    auto it = value->find(key);
    std::string childPath = path.empty() ? std::string(key) : path + "." + key;
    // The node for the absent child exists only to give Fail the full path, such as "colors.main".
    // Fail throws, so the end iterator is not dereferenced below.
    if (it == value->end()) JsonNode(root, value, childPath, file).Fail("missing field");
    return JsonNode(root, &*it, childPath, file);
}

JsonNode JsonNode::Element(size_t index) const {
    if (!value->is_array() || index >= value->size()) Fail("no element " + std::to_string(index));
    return JsonNode(root, &(*value)[index], path + "[" + std::to_string(index) + "]", file);
}

size_t JsonNode::Size() const {
    if (!value->is_array()) Fail("expected an array");
    return value->size();
}

double JsonNode::AsNumber() const {
    if (!value->is_number()) Fail("expected a number");
    return value->get<double>();
}

int JsonNode::AsInt() const {
    // A value written as 3.0 is refused here, as the parser stores it as floating point; AsNumber
    // takes both forms.
    if (!value->is_number_integer()) Fail("expected an integer");
    return value->get<int>();
}

std::string JsonNode::AsString() const {
    if (!value->is_string()) Fail("expected a string");
    return value->get<std::string>();
}

bool JsonNode::AsBool() const {
    if (!value->is_boolean()) Fail("expected true or false");
    return value->get<bool>();
}

double JsonNode::Number(const char* key, double fallback) const {
    return Has(key) ? (*this)[key].AsNumber() : fallback;
}

int JsonNode::Int(const char* key, int fallback) const { return Has(key) ? (*this)[key].AsInt() : fallback; }

std::string JsonNode::String(const char* key, const std::string& fallback) const {
    return Has(key) ? (*this)[key].AsString() : fallback;
}

bool JsonNode::Bool(const char* key, bool fallback) const { return Has(key) ? (*this)[key].AsBool() : fallback; }

double JsonNode::NumberIn(const char* key, double fallback, double lo, double hi) const {
    double value = Number(key, fallback);
    // Negated so that NaN fails too. The fallback must lie in the range as well: if it doesn't and
    // the key is absent, the lookup below reports a missing field instead.
    if (!(value >= lo && value <= hi))
        (*this)[key].Fail("expected a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return value;
}

std::string JsonNode::AsFileName() const {
    std::string name = AsString();
    bool ok = !name.empty() && name.size() <= 64;
    for (char c : name) ok = ok && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
    if (!ok) Fail("names are 1 to 64 characters of a-z, 0-9 and _");
    return name;
}

void JsonNode::CheckKeys(std::initializer_list<const char*> allowed) const {
    ExpectObject();
    for (const auto& item : value->items()) {
        bool known = false;
        for (const char* name : allowed) known = known || item.key() == name;
        // Looked up again as a child so that the message carries the path of the unknown field,
        // not of its parent.
        if (!known) (*this)[item.key().c_str()].Fail("unknown field");
    }
}

std::vector<std::filesystem::path> JsonFilesIn(const std::filesystem::path& folder) {
    std::error_code error;
    // With the error code argument a failed lookup gives false instead of a filesystem exception,
    // so the caller sees a GenError.
    if (!std::filesystem::is_directory(folder, error)) throw GenError(folder.string() + ": not a folder");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the order of the sources repeatable.
    std::sort(files.begin(), files.end());
    if (files.empty()) throw GenError(folder.string() + ": no .json sources");
    return files;
}

void WriteTextFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open leaves the stream in a failed state, so this test covers it as well.
    if (!out) throw GenError(file.string() + ": cannot write");
}

}  // namespace bf::assetgen
