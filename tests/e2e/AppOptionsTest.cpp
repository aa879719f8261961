/*
 * Checks which command lines ParseAppOptions refuses, with exit code 2, and what it stores from
 * those it accepts. Both tests go through Parse, which builds an argv and keeps the parser's
 * stderr out of the test output.
 */
#include "app/AppOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bf {
namespace {

std::optional<AppOptions> Parse(std::vector<std::string> args, int& exitCode) {
    // Stands in for the program name at argv[0]. It goes in before the pointers are taken, since
    // inserting later would invalidate them.
    args.insert(args.begin(), "bowfront");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    std::optional<AppOptions> o = ParseAppOptions(static_cast<int>(argv.size()), argv.data(), exitCode);
    testing::internal::GetCapturedStderr();
    return o;
}

TEST(AppOptions, RefusedLines) {
    // Sizes 8193 and 15 lie one step outside the limits that 8192x16 meets below. The autoplay
    // extras are refused without --autoplay, quest 0 even with it, and pictures also alongside
    // --headless.
    const std::vector<std::vector<std::string>> refused = {
        {"--frames", "0"},          {"--frames", "-2"},        {"--frames", "-100"},
        {"--size", "640x480junk"},  {"--size", "8193x600"},    {"--size", "640x100000"},
        {"--size", "x480"},         {"--size", "640x"},        {"--size", "-640x480"},
        {"--size", "640x+480"},     {"--size", "15x600"},      {"--data-dir", ""},
        {"--screenshot-every", "-1"}, {"--screenshot", ""},    {"--dt", "0"},
        {"--frames", "ten"},
        {"--dump-state", ""},       {"--autoplay-quest", "2"}, {"--autoplay-die", "--headless"},
        {"--autoplay", "--autoplay-quest", "0"}, {"--autoplay-pictures", "shots"},
        {"--autoplay", "--headless", "--autoplay-pictures", "shots"},
        {"--export-progress", ""}, {"--import-progress", "a.json", "--export-progress", "b.json"},
    };
    for (const auto& args : refused) {
        // Each line has at least two arguments, so only the third needs a check.
        SCOPED_TRACE(args[0] + " " + args[1] + (args.size() > 2 ? " " + args[2] : ""));
        int exitCode = 0;
        EXPECT_FALSE(Parse(args, exitCode));
        EXPECT_EQ(exitCode, 2);
    }
}

TEST(AppOptions, AcceptedLines) {
    int exitCode = 0;
    std::optional<AppOptions> o = Parse({"--frames", "-1"}, exitCode);
    ASSERT_TRUE(o);
    // -1 is the one negative count accepted; -2 is refused above.
    EXPECT_EQ(o->frames, AppOptions::kUntilQuit);
    EXPECT_FALSE(o->dataDir);

    o = Parse({"--frames", "5000000000", "--size", "8192x16", "--data-dir", "saves", "--screenshot-every", "0"},
              exitCode);
    ASSERT_TRUE(o);
    // Too large for 32 bits, so this fails if the count is ever narrowed.
    EXPECT_EQ(o->frames, 5000000000);
    EXPECT_EQ(o->width, 8192);
    EXPECT_EQ(o->height, 16);
    EXPECT_EQ(o->dataDir, "saves");
    EXPECT_FALSE(o->autoplay);

    o = Parse({"--autoplay", "--autoplay-quest", "3", "--autoplay-die", "--dump-state", "state.json"}, exitCode);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->autoplayQuest, 3);
    EXPECT_TRUE(o->autoplayDie);
    EXPECT_EQ(o->dumpState, "state.json");
}

}  // namespace
}  // namespace bf
