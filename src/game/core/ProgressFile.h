#pragma once
// The whole progress (every key the game stores) as a JSON file the player keeps or carries to
// another device. An import is checked whole before anything is written (the format and its
// version, known keys only, each value of its key's type and in its range) and then replaces the
// store in one transaction: a bad file changes nothing and says why.
#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace bf {

class ProgressFile {
public:
    static constexpr const char* kFormat = "bowfront-progress";
    static constexpr int kVersion = 1;
    static constexpr std::uintmax_t kMaxBytes = 1 << 20;

    // False with the reason in `error`; the file is written through a temporary one.
    static bool Export(const std::filesystem::path& file, std::string& error);
    static bool Import(const std::filesystem::path& file, std::string& error);
    // For an import asked for while the game runs: checks the file and keeps a copy in the data
    // folder; the next start imports it before any owner of progress has loaded (ImportStaged).
    static bool Stage(const std::filesystem::path& file, std::string& error);
    static void ImportStaged();
    static std::filesystem::path StagedFile();
    // The check of Import on a parsed document; empty when the document is sound.
    static std::string Check(const nlohmann::json& document);
};

}  // namespace bf
