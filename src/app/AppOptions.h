#pragma once
// What the command line asks of one run of the game.
#include <cstdint>
#include <optional>
#include <string>

namespace bf {

struct AppOptions {
    bool headless = false;    // no window, GPU or sound card
    int frames = -1;          // stop after this many frames; -1 plays until quit
    float dt = 1.0f / 60.0f;  // seconds per frame when headless or off-screen
    std::optional<uint32_t> seed;
    std::string scene;        // the first scene; empty for the default
    std::string dataDir;      // progress and logs; empty for $XDG_DATA_HOME/bowfront
    std::string screenshot;   // render off-screen and write the last frame here
    int screenshotEvery = 0;  // also write every K-th frame (FILE_0060.png, ...)
    int width = 1280;
    int height = 720;
    bool touch = false;  // the mouse emulates touches
};

// Parses argv; nothing (with the reason printed) when the line is wrong or asks for help.
std::optional<AppOptions> ParseAppOptions(int argc, char** argv, int& exitCode);

}  // namespace bf
