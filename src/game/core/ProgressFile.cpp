/*
 * Writes the settings store out as a versioned JSON document and reads such a document back into
 * it. Import and Stage both go through ReadChecked, which limits the size, parses the text and
 * calls Check. Check takes the type and range of each key from RuleFor, so a newly stored key
 * needs a rule there, or files that hold it are refused. Only then does Import convert the values
 * and replace the store. Stage leaves a checked copy, which ImportStaged later passes to Import,
 * where it is checked again, and then deletes.
 */
#include "game/core/ProgressFile.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SettingsStore.h"
#include "game/core/PlayerSettings.h"

namespace bf {
namespace {

enum class ValueKind { Int, Float };

// What a key may hold.
struct KeyRule {
    ValueKind kind = ValueKind::Int;
    // Both ends are allowed. A double holds every int exactly, so one pair of bounds serves both
    // kinds.
    double min = 0, max = 0;
};

bool AllDigits(std::string_view s) {
    // At most four digits, so an index goes up to 9999. An empty suffix fails too: "character"
    // alone is not a key, "character12" is.
    if (s.empty() || s.size() > 4) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// An asset's name: letters, digits, '_' and '-', as the quests are named.
bool AssetName(std::string_view s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// A string shorter than the prefix gives a shorter view and compares unequal. RuleFor relies on
// this: its key.substr calls run only after a match, so they cannot start past the end.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

constexpr double kIntMax = std::numeric_limits<int>::max();

// The rule of a key the game stores, or nothing for a key it does not know.
std::optional<KeyRule> RuleFor(std::string_view key) {
    if (key == "xp") return KeyRule{ValueKind::Int, 0, kIntMax};
    if (key == "recentlyUnlockedItem") return KeyRule{ValueKind::Int, -1, 9999};
    if (key == "selectedCharacter") return KeyRule{ValueKind::Int, 0, 9999};
    if (StartsWith(key, "itemprogress") && AllDigits(key.substr(12))) return KeyRule{ValueKind::Float, 0, 1};
    if (StartsWith(key, "equippedItem") && AllDigits(key.substr(12))) return KeyRule{ValueKind::Int, -1, 9999};
    if (StartsWith(key, "character") && AllDigits(key.substr(9))) return KeyRule{ValueKind::Int, 0, 1};
    if (StartsWith(key, "questDifficulty") && AssetName(key.substr(15))) return KeyRule{ValueKind::Int, 0, 1000000};
    if (StartsWith(key, "GAnalytics-") && AssetName(key.substr(11))) return KeyRule{ValueKind::Int, 0, kIntMax};
    if (StartsWith(key, "bowfront.hints.") && AssetName(key.substr(15))) return KeyRule{ValueKind::Int, 0, 1};
    // The player's settings take their type and range from the PlayerSettings::Fields table, so a
    // field added there is accepted here without another rule.
    if (StartsWith(key, PlayerSettings::kPrefix)) {
        const std::string_view name = key.substr(std::string_view(PlayerSettings::kPrefix).size());
        for (const PlayerSettings::Field& f : PlayerSettings::Fields())
            if (name == f.name) return KeyRule{f.isFloat ? ValueKind::Float : ValueKind::Int, f.min, f.max};
    }
    return std::nullopt;
}

std::string Describe(const nlohmann::json& v) {
    std::string s = v.dump();
    // Keeps an error message short even when the value is a long string or a nested object.
    return s.size() > 40 ? s.substr(0, 40) + "..." : s;
}

}  // namespace

bool ProgressFile::Export(const std::filesystem::path& file, std::string& error) {
    nlohmann::json values = nlohmann::json::object();
    for (const StoredSetting& s : SettingsStore::All()) {
        if (const int* i = std::get_if<int>(&s.value)) values[s.key] = *i;
        else if (const float* f = std::get_if<float>(&s.value)) {
            if (!std::isfinite(*f)) continue;  // a value no read would accept
            // Widening a float to double is exact, so Import narrows the written number back to
            // the same float.
            values[s.key] = static_cast<double>(*f);
        } else {
            values[s.key] = std::get<std::string>(s.value);
        }
    }
    const nlohmann::json document = {{"format", kFormat}, {"version", kVersion}, {"values", values}};
    std::filesystem::path temporary = file;
    // Appended to the whole name ("a.json" becomes "a.json.part"), which keeps the temporary file
    // in the target's folder, where a rename need not cross volumes.
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << document.dump(2) << '\n';
        // Closing flushes the buffer, so a full disk shows in the stream state tested next.
        // Without it the failure would come only in the destructor, unnoticed.
        out.close();
        if (!out) {
            error = fmt::format("cannot write {}", temporary.string());
            return false;
        }
    }
    std::error_code ec;
    // The target is touched only now that the new content is fully written; a failed write above
    // leaves an earlier export as it was.
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        error = fmt::format("cannot write {}: {}", file.string(), ec.message());
        return false;
    }
    LogInfo("progress exported to {}", file.string());
    return true;
}

// Goes from the outside in and returns the first problem found. The order matters: the version is
// tested before the unknown fields, so a file of another version is reported as such and not as
// having a strange field.
std::string ProgressFile::Check(const nlohmann::json& document) {
    if (!document.is_object()) return "the file is not a progress file (no JSON object)";
    const auto format = document.find("format");
    if (format == document.end() || *format != kFormat) return "the file is not a progress file (no \"format\": \"bowfront-progress\")";
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer()) return "the file has no version";
    if (*version != kVersion) return fmt::format("the file is of version {}; this game reads version {}", Describe(*version), kVersion);
    for (const auto& [key, value] : document.items())
        if (key != "format" && key != "version" && key != "values") return fmt::format("unknown field \"{}\"", key);
    const auto values = document.find("values");
    if (values == document.end() || !values->is_object()) return "the file has no values";
    for (const auto& [key, value] : values->items()) {
        const std::optional<KeyRule> rule = RuleFor(key);
        if (!rule) return fmt::format("unknown key \"{}\"", key.size() > 64 ? key.substr(0, 64) + "..." : key);
        // Judged by how the number is written: 5 passes for an Int key, 5.0 is a floating-point
        // value in JSON and is refused.
        if (rule->kind == ValueKind::Int && !value.is_number_integer())
            return fmt::format("\"{}\" must be a whole number, not {}", key, Describe(value));
        if (rule->kind == ValueKind::Float && !value.is_number())
            return fmt::format("\"{}\" must be a number, not {}", key, Describe(value));
        const double v = value.get<double>();
        // Written as "not inside" so that a NaN, for which both comparisons are false, is refused
        // as well. Comparing as double also catches integers too large for an int before Import
        // casts them.
        if (!(v >= rule->min && v <= rule->max))
            return fmt::format("\"{}\" is {}, outside {} to {}", key, Describe(value), rule->min, rule->max);
    }
    return "";
}

namespace {

// The file's document when it is a sound progress file; null with the reason otherwise.
std::optional<nlohmann::json> ReadChecked(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = fmt::format("cannot read {}: {}", file.string(), ec.message());
        return std::nullopt;
    }
    // Tested before reading, so a huge file is never loaded into memory. A file of exactly
    // kMaxBytes still passes.
    if (size > ProgressFile::kMaxBytes) {
        error = fmt::format("{} is too large to be a progress file", file.string());
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error gives a discarded value, tested next. A file that
    // could not be opened gives empty text and ends there too.
    const nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        error = fmt::format("{} is not valid JSON (cut short or damaged)", file.string());
        return std::nullopt;
    }
    if (std::string why = ProgressFile::Check(document); !why.empty()) {
        error = std::move(why);
        return std::nullopt;
    }
    return document;
}

}  // namespace

bool ProgressFile::Import(const std::filesystem::path& file, std::string& error) {
    const std::optional<nlohmann::json> document = ReadChecked(file, error);
    if (!document) return false;
    std::vector<StoredSetting> values;
    // The unguarded steps here rest on ReadChecked: "values" exists, RuleFor has a rule for every
    // key, and each value has passed its type and range test.
    for (const auto& [key, value] : (*document)["values"].items()) {
        if (RuleFor(key)->kind == ValueKind::Int) values.push_back({key, static_cast<int>(value.get<int64_t>())});
        else values.push_back({key, value.get<float>()});
    }
    if (!SettingsStore::ReplaceAll(values)) {
        error = "the progress could not be written; nothing was changed";
        return false;
    }
    // Comes after the store has taken the new values, since a reload before that would run against
    // the old ones.
    PlayerSettings::Reload();
    LogInfo("progress imported from {} ({} values)", file.string(), values.size());
    return true;
}

std::filesystem::path ProgressFile::StagedFile() { return DataFolder::Path() / "progress-import.json"; }

bool ProgressFile::Stage(const std::filesystem::path& file, std::string& error) {
    // Only the verdict matters here; the parsed document is dropped. Checking now lets the caller
    // show the reason at once, not at the next start.
    if (!ReadChecked(file, error)) return false;
    std::error_code ec;
    // Overwriting lets a second choice replace one already staged; without the option the copy
    // would fail because the target exists.
    std::filesystem::copy_file(file, StagedFile(), std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        error = fmt::format("cannot keep a copy in {}: {}", StagedFile().string(), ec.message());
        return false;
    }
    return true;
}

void ProgressFile::ImportStaged() {
    const std::filesystem::path staged = StagedFile();
    std::error_code ec;
    // With an error code, a failed query counts as "nothing staged" and does not throw during
    // start.
    if (!std::filesystem::exists(staged, ec)) return;
    std::string error;
    if (!Import(staged, error)) LogWarning("the progress kept for import was not imported: {}", error);
    // Removed after success and failure alike. A copy left behind would be imported again at the
    // next start, over the progress made since, or be refused again each time.
    std::filesystem::remove(staged, ec);
}

}  // namespace bf
