#pragma once
// What a run leaves behind, as one JSON object for checks from outside the game: the scene, the
// run's kills, experience and level, each item's progress, the equipped items, every quest's
// difficulty, the characters owned, the skull balance and the analytics events sent.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace bf {

class Scene;

// Live owners are read where the scene has them, the settings store otherwise.
nlohmann::json StateSummary(const Scene& scene);

// Writes the summary to `file` through a temporary file, so a reader never sees half of it.
bool WriteStateDump(const std::filesystem::path& file, const Scene& scene, std::string& error);

}  // namespace bf
