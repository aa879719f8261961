#pragma once
// Settings of the whole game, from assets/project.json: physics layers and which pairs collide,
// tags, gravity, the fixed step, input axes, the version and the outside services. Loaded once
// (on first use, or by Load); a file that cannot be read or parsed logs why and leaves the
// built-in defaults, and a bad entry logs its place and keeps that entry's default.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace bf {

struct InputAxis {
    enum class Source { Keys, MouseX, MouseY, MouseWheel };
    std::string name;
    Source source = Source::Keys;
    std::vector<std::string> positive;  // key names: "d", "right", ...
    std::vector<std::string> negative;
    float gravity = 3;       // units per second the value falls back to 0 when no key is held
    float sensitivity = 3;   // units per second the value moves towards the keys' direction; scale for the mouse
    float deadZone = 0.001f;  // values closer to 0 read as 0
    bool snap = true;        // pressing the opposite direction jumps to 0 first
    bool invert = false;
};

class ProjectSettings {
public:
    static constexpr int kLayerCount = 32;

    // Replaces the settings with those of the file; false (error logged, defaults kept) when it
    // cannot be read or parsed. Sets Time::fixedDeltaTime.
    static bool Load(const std::filesystem::path& file);
    // <assets root>/project.json, unless loaded already.
    static void EnsureLoaded();
    static void ResetToDefaults();
    // The axes a project gets when its file names none (or cannot be read).
    static std::vector<InputAxis> BuiltInAxes();

    // "" for an unnamed layer or one out of range.
    static const std::string& LayerName(int layer);
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Bits of the named layers; unknown names log an error and add nothing.
    static uint32_t LayerMask(std::initializer_list<std::string_view> names);
    static bool LayersCollide(int a, int b);
    // Bit i set when `layer` collides with layer i.
    static uint32_t CollisionMask(int layer);

    static const std::vector<std::string>& Tags();  // "Untagged" first
    static bool HasTag(std::string_view tag);

    static Vector3 Gravity();
    static float FixedDeltaTime();

    // Null when no axis has that name.
    static const InputAxis* Axis(std::string_view name);
    static const std::vector<InputAxis>& Axes();

    static const std::string& Version();
    // Any value by JSON pointer ("/services/versionCheck/url"); null when absent.
    static const nlohmann::json& Value(std::string_view pointer);
    // Puts a value in place of the file's (a test, a command-line choice) until the next Load;
    // false for a pointer that cannot be set.
    static bool SetValue(std::string_view pointer, nlohmann::json value);
    // A string value by JSON pointer, or fallback when absent or not a string.
    static std::string String(std::string_view pointer, std::string fallback = {});
};

}  // namespace bf
