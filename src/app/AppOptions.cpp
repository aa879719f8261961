/*
 * Turns the command line into an AppOptions value or a refusal. ParseAppOptions declares the
 * options to cxxopts, copies over those that were given, then checks ranges and combinations.
 * Nothing is returned for a bad line (exit code 2) or for help (exit code 0), so the caller tells
 * the two apart by the exit code alone.
 */
#include "app/AppOptions.h"

#include <cxxopts.hpp>

#include <charconv>
#include <iostream>
#include <string_view>

namespace bf {
namespace {

// "WxH" exactly: two whole numbers of pixels, 16 to kMaxSide each, and nothing after them.
bool ParseSize(std::string_view text, int& width, int& height) {
    // For "1280x720" the split is at index 4, giving "1280" and "720".
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    auto number = [](std::string_view digits, int& out) {
        // An empty half ("x720") and any sign are refused up front; from_chars would accept a
        // minus.
        if (digits.empty() || digits.front() == '-' || digits.front() == '+') return false;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        // The end must be reached, so "720p" fails, and so does "1280x720x2", whose second half
        // stops at the x. A number too big for int comes back as an error code.
        return ec == std::errc() && end == digits.data() + digits.size();
    };
    // Parsed into locals, so a refused size leaves the caller's width and height untouched.
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
    if (w < 16 || h < 16 || w > AppOptions::kMaxSide || h > AppOptions::kMaxSide) return false;
    width = w;
    height = h;
    return true;
}

// Gives back the empty result itself, so that a check can print, set the code and leave in one
// return statement.
std::optional<AppOptions> Refuse(const std::string& why, int& exitCode) {
    std::cerr << "bowfront: " << why << "\n";
    exitCode = 2;
    return std::nullopt;
}

}  // namespace

// On success the exit code is not written; it has meaning only when nothing is returned.
std::optional<AppOptions> ParseAppOptions(int argc, char** argv, int& exitCode) {
    cxxopts::Options cli("bowfront", "Bowfront: an archer against the zombies");
    cli.add_options()
        ("headless", "Run without window, GPU or sound card")
        ("frames", "Stop after N frames (-1: play until quit)", cxxopts::value<int64_t>())
        ("dt", "Seconds per frame when headless or off-screen", cxxopts::value<float>())
        ("seed", "Seed of the run's random numbers", cxxopts::value<uint32_t>())
        ("scene", "First scene to load", cxxopts::value<std::string>())
        ("data-dir", "Folder for progress and logs", cxxopts::value<std::string>())
        ("screenshot", "Render off-screen and write the last frame to FILE", cxxopts::value<std::string>())
        ("screenshot-every", "Also write every K-th frame", cxxopts::value<int64_t>())
        ("size", "Window or screen size, WxH (16 to 8192 each)", cxxopts::value<std::string>())
        ("touch", "The mouse emulates touches")
        ("export-progress", "Write the whole progress to FILE (JSON) and quit", cxxopts::value<std::string>())
        ("import-progress", "Replace the progress by the one in FILE and quit; a bad file changes nothing",
         cxxopts::value<std::string>())
        ("dump-state", "At exit, write a JSON summary of the run and the progress to FILE", cxxopts::value<std::string>())
        ("autoplay", "The bot plays: from the menu through a mission and back, in a loop")
        ("autoplay-quest", "With --autoplay: the quest to play, from 1 in the map's order", cxxopts::value<int>())
        ("autoplay-die", "With --autoplay: let the archer be eaten, then revive him through the ad card")
        ("autoplay-pictures", "With --autoplay, drawn frames: picture the menu, map, mission and end screen in DIR",
         cxxopts::value<std::string>())
        ("h,help", "Show this help");
    // cxxopts throws on an unknown option or a value of the wrong type; both end in the catch
    // below.
    try {
        auto r = cli.parse(argc, argv);
        // Comes before the checks below, so --help together with, say, --frames 0 still shows the
        // help and exits with 0.
        if (r.count("help")) {
            std::cout << cli.help() << "\n";
            exitCode = 0;
            return std::nullopt;
        }
        AppOptions o;
        o.headless = r.count("headless") > 0;
        o.touch = r.count("touch") > 0;
        // Each value is read only when given, so the defaults of AppOptions stand for the rest.
        if (r.count("frames")) o.frames = r["frames"].as<int64_t>();
        if (r.count("dt")) o.dt = r["dt"].as<float>();
        if (r.count("seed")) o.seed = r["seed"].as<uint32_t>();
        if (r.count("scene")) o.scene = r["scene"].as<std::string>();
        if (r.count("data-dir")) o.dataDir = r["data-dir"].as<std::string>();
        if (r.count("screenshot")) o.screenshot = r["screenshot"].as<std::string>();
        if (r.count("export-progress")) o.exportProgress = r["export-progress"].as<std::string>();
        if (r.count("import-progress")) o.importProgress = r["import-progress"].as<std::string>();
        // An empty name means "not asked for" to the rest of the app, so an option given with an
        // empty value must be caught here by its count, or the game would simply start.
        if ((r.count("export-progress") && o.exportProgress.empty()) || (r.count("import-progress") && o.importProgress.empty()))
            return Refuse("--export-progress and --import-progress take a file name", exitCode);
        if (!o.exportProgress.empty() && !o.importProgress.empty())
            return Refuse("--export-progress and --import-progress go one at a time", exitCode);
        if (r.count("screenshot-every")) o.screenshotEvery = r["screenshot-every"].as<int64_t>();
        if (r.count("dump-state")) o.dumpState = r["dump-state"].as<std::string>();
        o.autoplay = r.count("autoplay") > 0;
        if (r.count("autoplay-quest")) o.autoplayQuest = r["autoplay-quest"].as<int>();
        o.autoplayDie = r.count("autoplay-die") > 0;
        if (r.count("autoplay-pictures")) o.autoplayPictures = r["autoplay-pictures"].as<std::string>();
        // 0 and -2 are refused; the default passes because it is kUntilQuit.
        if (o.frames <= 0 && o.frames != AppOptions::kUntilQuit)
            return Refuse("--frames takes a count of at least 1, or -1 to play until quit", exitCode);
        if (r.count("size") && !ParseSize(r["size"].as<std::string>(), o.width, o.height))
            return Refuse("--size takes WxH, each side 16 to 8192 pixels, for example 1280x720", exitCode);
        // Written as a negated range so that NaN, which fails both comparisons, is refused too. 0
        // is out, 1 is allowed.
        if (!(o.dt > 0 && o.dt <= 1)) return Refuse("--dt takes seconds between 0 and 1", exitCode);
        if (o.dataDir && o.dataDir->empty()) return Refuse("--data-dir takes a folder, not an empty name", exitCode);
        if (o.screenshotEvery < 0) return Refuse("--screenshot-every takes a count of frames, 0 for none", exitCode);
        if (r.count("dump-state") && o.dumpState.empty()) return Refuse("--dump-state takes a file name", exitCode);
        // The count is needed because the default of 0 is valid and means the first playable
        // quest.
        if (r.count("autoplay-quest") && o.autoplayQuest < 1)
            return Refuse("--autoplay-quest takes a quest's place on the map, from 1", exitCode);
        // These would have no effect without the bot, so the line is refused instead of quietly
        // ignoring them.
        if ((r.count("autoplay-quest") || o.autoplayDie || r.count("autoplay-pictures")) && !o.autoplay)
            return Refuse("--autoplay-quest, --autoplay-die and --autoplay-pictures go with --autoplay", exitCode);
        if (r.count("autoplay-pictures") && (o.autoplayPictures.empty() || o.headless))
            return Refuse("--autoplay-pictures takes a folder, and frames to picture (not --headless)", exitCode);
        if (r.count("screenshot") && o.screenshot.empty())
            return Refuse("--screenshot takes a file name", exitCode);
        return o;
    } catch (const cxxopts::exceptions::exception& e) {
        // Unlike Refuse, this also prints the whole help after the reason.
        std::cerr << "bowfront: " << e.what() << "\n" << cli.help() << "\n";
        exitCode = 2;
        return std::nullopt;
    }
}

}  // namespace bf
