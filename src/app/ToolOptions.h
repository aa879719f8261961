#pragma once
// What the level designer's command line asks for.
#include <cstdint>
#include <optional>
#include <string>

namespace bf {

struct ToolOptions {
    std::string command;  // spawn-trees, reduce-trees, combine, collect
    std::string scene;    // a scene name ("Sandbox") or a path to a .scene.json file
    std::string object;   // the object's name, or its path from a root: "Level/Forest"
    uint32_t seed = 1;
    bool dryRun = false;
    std::string material = "@materials/scenery";  // what the combined mesh is drawn with
};

// Parses argv; nothing (with the reason or the help printed) when the line is wrong or asks for
// help. exitCode: 0 after --help, 2 for a wrong line.
std::optional<ToolOptions> ParseToolOptions(int argc, char** argv, int& exitCode);

}  // namespace bf
