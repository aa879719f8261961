/*
 * Fills the settings from the project's JSON, with the struct's own initial values as fallbacks
 * for the file name and the numbers. The order of the reads matters at one place:
 * firstRetrySeconds is the lower bound of maxRetrySeconds and must be final before it.
 */
#include "engine/platform/analytics/AnalyticsSettings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/data/ProjectSettings.h"

namespace bf {
namespace {

template <class T>
T Number(const char* pointer, T fallback, T lo, T hi) {
    const nlohmann::json& v = ProjectSettings::Value(pointer);
    // A value of the wrong type gives the fallback, while a number out of range is clamped: a
    // batchSize of 5000 becomes 1000.
    if (!v.is_number()) return fallback;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return fallback;
    // Clamped while still a double, because converting a negative or too large double to an
    // unsigned integer is undefined.
    return static_cast<T>(std::clamp(d, static_cast<double>(lo), static_cast<double>(hi)));
}

}  // namespace

AnalyticsSettings AnalyticsSettings::FromProject() {
    AnalyticsSettings s;
    s.endpoint = ProjectSettings::String("/services/analytics/endpoint");
    // Only a plain name: the queue stays inside the data folder.
    const std::string file = ProjectSettings::String("/services/analytics/file", s.file);
    // "logs/a.jsonl" gives "a.jsonl"; "logs/" gives an empty name, and the default stays.
    const std::string name = std::filesystem::path(file).filename().string();
    if (!name.empty() && name != "." && name != "..") s.file = name;
    if (name != file) LogWarning("analytics: the queue file '{}' is taken as '{}' in the data folder", file, s.file);
    s.gameKey = ProjectSettings::String("/services/analytics/gameKey");
    s.build = ProjectSettings::String("/services/analytics/build");
    s.appVersion = ProjectSettings::Version();
    s.maxQueued = Number<std::size_t>("/services/analytics/maxQueued", s.maxQueued, 1, 1000000);
    s.batchSize = Number<std::size_t>("/services/analytics/batchSize", s.batchSize, 1, 1000);
    s.firstRetrySeconds = Number<float>("/services/analytics/firstRetrySeconds", s.firstRetrySeconds, 0.01f, 3600);
    s.maxRetrySeconds = Number<float>("/services/analytics/maxRetrySeconds", s.maxRetrySeconds, s.firstRetrySeconds, 86400);
    return s;
}

}  // namespace bf
