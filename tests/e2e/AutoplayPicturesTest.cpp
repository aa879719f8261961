// `--autoplay-pictures`: the bot, drawing frames, pictures the menu, the map with the quest panel,
// the mission in play and its end screen, once each, in a new player's first quest.
#include <gtest/gtest.h>

#include <filesystem>

#include "BotWorld.h"
#include "TestPaths.h"

namespace bf {
namespace {

namespace fs = std::filesystem;

TEST(AutoplayPictures, MenuMapMissionAndEndScreenOfTheFirstQuest) {
    test::TempDir dir;
    Autoplay::Settings settings;
    settings.picturesDir = dir.Path().string();
    test::World::Options options = test::BotWorld::Options(1, 1.0f / 30.0f);
    options.mode = RunMode::Offscreen;
    options.width = 640;
    options.height = 360;
    test::BotWorld w(settings, options);
    ASSERT_TRUE(w.StartMenu());
    const char* names[] = {"menu", "map", "mission", "endscreen"};
    const auto taken = [&] {
        for (const char* n : names)
            if (!fs::exists(dir.Path() / (std::string(n) + ".png"))) return false;
        return true;
    };
    // Most zombies fall farther out than the camera sees: the mission is pictured all the same.
    EXPECT_TRUE(w.PlayUntil(200, taken));
    for (const char* n : names) {
        std::error_code e;
        EXPECT_GT(fs::file_size(dir.Path() / (std::string(n) + ".png"), e), 1000u) << n;
    }
    EXPECT_EQ(w.bot->Done().completed, 1);
}

}  // namespace
}  // namespace bf
