#pragma once
// What the command line asks of one run of the game.
#include <cstdint>
#include <optional>
#include <string>

namespace bf {

struct AppOptions {
    static constexpr int64_t kUntilQuit = -1;  // --frames -1: play until the game quits
    static constexpr int kMaxSide = 8192;     // pixels; a bigger frame buffer would need gigabytes

    bool headless = false;    // no window, GPU or sound card
    int64_t frames = kUntilQuit;  // stop after this many frames
    float dt = 1.0f / 60.0f;  // seconds per frame when headless or off-screen
    std::optional<uint32_t> seed;
    std::string scene;        // the first scene; empty for the default
    std::optional<std::string> dataDir;  // progress and logs; none for $XDG_DATA_HOME/bowfront
    std::string screenshot;   // render off-screen and write the last frame here
    int64_t screenshotEvery = 0;  // also write every K-th frame (FILE_0060.png, ...); 0: never
    int width = 1280;
    int height = 720;
    bool touch = false;  // the mouse emulates touches
    std::string dumpState;  // at exit, write a JSON summary of the run and the progress here
    bool autoplay = false;  // the bot plays, from the menu through missions and back, in a loop
    int autoplayQuest = 0;  // the quest it plays, from 1 in the map's order; 0: the first playable
    bool autoplayDie = false;  // it lets itself be eaten and revives through the ad card
    std::string autoplayPictures;  // a folder: it pictures the menu, map, mission and end screen
    std::string exportProgress;  // write the whole progress to this JSON file and quit
    std::string importProgress;  // check this progress file, replace the progress with it, quit
};

// Parses argv; nothing (with the reason printed) when the line is wrong or asks for help.
std::optional<AppOptions> ParseAppOptions(int argc, char** argv, int& exitCode);

}  // namespace bf
