#include "app/AppOptions.h"

#include <cxxopts.hpp>

#include <cstdio>
#include <iostream>

namespace bf {
namespace {

bool ParseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0;
    if (std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

std::optional<AppOptions> ParseAppOptions(int argc, char** argv, int& exitCode) {
    cxxopts::Options cli("bowfront", "Bowfront: an archer against the zombies");
    cli.add_options()
        ("headless", "Run without window, GPU or sound card")
        ("frames", "Stop after N frames", cxxopts::value<int>())
        ("dt", "Seconds per frame when headless or off-screen", cxxopts::value<float>())
        ("seed", "Seed of the run's random numbers", cxxopts::value<uint32_t>())
        ("scene", "First scene to load", cxxopts::value<std::string>())
        ("data-dir", "Folder for progress and logs", cxxopts::value<std::string>())
        ("screenshot", "Render off-screen and write the last frame to FILE", cxxopts::value<std::string>())
        ("screenshot-every", "Also write every K-th frame", cxxopts::value<int>())
        ("size", "Window or screen size, WxH", cxxopts::value<std::string>())
        ("touch", "The mouse emulates touches")
        ("h,help", "Show this help");
    try {
        auto r = cli.parse(argc, argv);
        if (r.count("help")) {
            std::cout << cli.help() << "\n";
            exitCode = 0;
            return std::nullopt;
        }
        AppOptions o;
        o.headless = r.count("headless") > 0;
        o.touch = r.count("touch") > 0;
        if (r.count("frames")) o.frames = r["frames"].as<int>();
        if (r.count("dt")) o.dt = r["dt"].as<float>();
        if (r.count("seed")) o.seed = r["seed"].as<uint32_t>();
        if (r.count("scene")) o.scene = r["scene"].as<std::string>();
        if (r.count("data-dir")) o.dataDir = r["data-dir"].as<std::string>();
        if (r.count("screenshot")) o.screenshot = r["screenshot"].as<std::string>();
        if (r.count("screenshot-every")) o.screenshotEvery = r["screenshot-every"].as<int>();
        if (r.count("size") && !ParseSize(r["size"].as<std::string>(), o.width, o.height)) {
            std::cerr << "bowfront: --size takes WxH, for example 1280x720\n";
            exitCode = 2;
            return std::nullopt;
        }
        if (!(o.dt > 0 && o.dt <= 1)) {
            std::cerr << "bowfront: --dt takes seconds between 0 and 1\n";
            exitCode = 2;
            return std::nullopt;
        }
        if (o.screenshotEvery < 0) o.screenshotEvery = 0;
        return o;
    } catch (const cxxopts::exceptions::exception& e) {
        std::cerr << "bowfront: " << e.what() << "\n" << cli.help() << "\n";
        exitCode = 2;
        return std::nullopt;
    }
}

}  // namespace bf
