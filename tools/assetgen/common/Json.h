#pragma once
// Reading the generators' source files: every error names the file and the JSON path.
#include <nlohmann/json.hpp>

#include <concepts>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace bf::assetgen {

class JsonNode {
public:
    // Parses the file; a syntax error is reported with its line and column.
    static JsonNode Load(const std::filesystem::path& file);
    static JsonNode FromText(const std::string& text, const std::string& fileName);

    const nlohmann::json& Value() const { return *value; }
    const std::string& Path() const { return path; }
    bool Has(const char* key) const;
    JsonNode operator[](const char* key) const;  // missing key: error
    template <std::integral Index>
    JsonNode operator[](Index index) const {
        return Element(static_cast<size_t>(index));
    }
    JsonNode Element(size_t index) const;
    size_t Size() const;                         // of an array; error otherwise

    bool IsNumber() const { return value->is_number(); }
    bool IsString() const { return value->is_string(); }
    bool IsArray() const { return value->is_array(); }
    bool IsObject() const { return value->is_object(); }

    double AsNumber() const;
    int AsInt() const;
    std::string AsString() const;
    bool AsBool() const;

    double Number(const char* key, double fallback) const;
    int Int(const char* key, int fallback) const;
    std::string String(const char* key, const std::string& fallback) const;
    bool Bool(const char* key, bool fallback) const;
    // A number that must lie in [lo, hi].
    double NumberIn(const char* key, double fallback, double lo, double hi) const;
    // An output name: 1 to 64 characters of a-z, 0-9 and _, so that it is a safe file name.
    std::string AsFileName() const;

    // Every key of this object must be in the list, so that a misspelt field is an error.
    void CheckKeys(std::initializer_list<const char*> allowed) const;
    void ExpectObject() const;
    [[noreturn]] void Fail(const std::string& message) const;

private:
    JsonNode(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* value, std::string path,
             std::shared_ptr<const std::string> file)
        : root(std::move(root)), value(value), path(std::move(path)), file(std::move(file)) {}

    std::shared_ptr<const nlohmann::json> root;  // keeps the document alive
    const nlohmann::json* value;
    std::string path;
    std::shared_ptr<const std::string> file;
};

// The *.json files directly in a folder, sorted; an error if there is none.
std::vector<std::filesystem::path> JsonFilesIn(const std::filesystem::path& folder);

// Writes text to a file, replacing it; errors name the file.
void WriteTextFile(const std::filesystem::path& file, const std::string& text);

}  // namespace bf::assetgen
