// Saved progress that holds nonsense: every key the game reads, filled with values of the wrong
// type, out of their range or damaged in the file, starts the game on the menu as a new player
// would start, says so once in the log and mends the store, so the next start says nothing.
// The summary that --dump-state writes is checked on the way.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <cmath>

#include "GameProcess.h"
#include "TestPaths.h"
#include "engine/platform/SettingsStore.h"
#include "game/core/PlayerSettings.h"
#include "game/ui/FirstRunHints.h"

namespace bf {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMended = "saved progress held";

std::vector<std::string> QuestNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(test::AssetsDir() / "data" / "quests"))
        names.push_back(entry.path().stem().string());
    return names;
}

// Every key the game reads, each with a value it cannot use; a few keys are damaged in the file
// itself (a typed row holding something else).
void FillWithNonsense(const fs::path& file) {
    ASSERT_TRUE(SettingsStore::Open(file));
    SettingsStore::SetString("xp", "lots");
    const float progress[] = {1.7f, -3.0f, std::nanf(""), 2.0f, -0.01f, 40.0f, 1.0001f, -1e30f};
    for (int i = 0; i < 8; ++i) SettingsStore::SetFloat("itemprogress" + std::to_string(i), progress[i]);
    SettingsStore::SetInt("itemprogress8", 1);  // an int where a float belongs
    SettingsStore::SetInt("equippedItem0", 99);
    SettingsStore::SetInt("equippedItem1", -7);
    SettingsStore::SetFloat("equippedItem2", 4.0f);
    SettingsStore::SetInt("recentlyUnlockedItem", 9);
    int bad = -1;
    for (const std::string& quest : QuestNames()) {
        if (bad % 2) SettingsStore::SetInt("questDifficulty" + quest, bad * 1000);
        else SettingsStore::SetString("questDifficulty" + quest, "hard");
        --bad;
    }
    SettingsStore::SetInt("character1", 7);
    SettingsStore::SetInt("character2", -1);
    SettingsStore::SetString("character3", "yes");
    SettingsStore::SetInt("selectedCharacter", -3);
    SettingsStore::SetInt("GAnalytics-first_launch", 12);
    // The player's settings, by turns past their range, of the other kind, or not a number.
    int turn = 0;
    for (const PlayerSettings::Field& f : PlayerSettings::Fields()) {
        const std::string key = std::string(PlayerSettings::kPrefix) + f.name;
        switch (turn++ % 3) {
            case 0:
                if (f.isFloat) SettingsStore::SetFloat(key, f.max + 5);
                else SettingsStore::SetInt(key, static_cast<int>(f.min) - 9);
                break;
            case 1:
                if (f.isFloat) SettingsStore::SetInt(key, 1);
                else SettingsStore::SetFloat(key, f.min);
                break;
            default:
                if (f.isFloat) SettingsStore::SetFloat(key, std::nanf(""));
                else SettingsStore::SetString(key, "on");
        }
    }
    for (const char* hint : FirstRunHints::kKeys) SettingsStore::SetInt(hint, 3);
    ASSERT_TRUE(SettingsStore::Save());
    SettingsStore::Close();
    SQLite::Database db(file, SQLite::OPEN_READWRITE);
    db.exec("UPDATE settings SET value = x'00ff' WHERE key = 'character1'");
    db.exec("UPDATE settings SET type = 7 WHERE key = 'recentlyUnlockedItem'");
}

TEST(StoredData, NonsenseInEveryKeyStartsTheMenuAsANewPlayerAndIsMendedOnce) {
    test::TempDir fresh, spoiled;
    const test::GameRun newPlayer = test::RunGame(fresh.Path(), {"--frames", "90", "--seed", "4"});
    ASSERT_EQ(newPlayer.exitCode, 0) << newPlayer.output;
    ASSERT_TRUE(newPlayer.state.is_object()) << newPlayer.output;
    EXPECT_EQ(test::CountOf(newPlayer.log, kMended), 0u);

    FillWithNonsense(spoiled.Path() / SettingsStore::FileName);
    const test::GameRun first = test::RunGame(spoiled.Path(), {"--frames", "90", "--seed", "4"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(first.state.is_object()) << first.output;
    EXPECT_EQ(first.state["scene"], "Menu");
    for (const char* field : {"experience", "level", "itemProgress", "equipped", "recentlyUnlockedItem",
                              "questDifficulty", "charactersOwned", "skulls", "selectedCharacter"})
        EXPECT_EQ(first.state[field], newPlayer.state[field]) << field;
    EXPECT_EQ(test::CountOf(first.log, kMended), 1u) << first.log;
    EXPECT_EQ(test::CountOf(first.log, "[error]"), 0u) << first.log;
    // Every setting went back to a first start's choice.
    ASSERT_TRUE(SettingsStore::Open(spoiled.Path() / SettingsStore::FileName));
    for (const PlayerSettings::Field& f : PlayerSettings::Fields())
        EXPECT_FALSE(SettingsStore::HasKey(std::string(PlayerSettings::kPrefix) + f.name)) << f.name;
    for (const char* hint : FirstRunHints::kKeys) EXPECT_FALSE(SettingsStore::HasKey(hint)) << hint;
    SettingsStore::Close();

    // The store was mended: a second start finds nothing to say and the same state.
    const test::GameRun second = test::RunGame(spoiled.Path(), {"--frames", "90", "--seed", "4"});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(test::CountOf(second.log, kMended), 0u) << second.log;
    EXPECT_EQ(second.state["questDifficulty"], newPlayer.state["questDifficulty"]);
}

TEST(StoredData, SoundValuesAreKeptAndTheSummaryShowsThem) {
    test::TempDir dir;
    const fs::path file = dir.Path() / SettingsStore::FileName;
    ASSERT_TRUE(SettingsStore::Open(file));
    SettingsStore::SetInt("xp", 4600);  // level 3 starts at 4500
    SettingsStore::SetFloat("itemprogress4", 0.25f);
    SettingsStore::SetFloat("itemprogress1", 1.0f);
    SettingsStore::SetInt("equippedItem0", 1);
    SettingsStore::SetInt("questDifficultycrossroads", 2);
    SettingsStore::SetInt("questDifficultyold_farm", 20);
    SettingsStore::SetInt("character1", 1);
    SettingsStore::SetInt("selectedCharacter", 1);
    SettingsStore::SetInt("GAnalytics-OldFarm", 1);
    SettingsStore::SetString("someone else's key", "kept as it is");
    SettingsStore::SetFloat("bowfront.settings.musicVolume", 0.3f);
    SettingsStore::SetInt("bowfront.settings.language", 2);
    SettingsStore::SetInt("bowfront.hints.walk", 1);
    ASSERT_TRUE(SettingsStore::Save());
    SettingsStore::Close();

    const test::GameRun run = test::RunGame(dir.Path(), {"--frames", "60", "--seed", "4"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(test::CountOf(run.log, kMended), 0u) << run.log;
    const nlohmann::json& s = run.state;
    ASSERT_TRUE(s.is_object()) << run.output;
    EXPECT_EQ(s["scene"], "Menu");
    EXPECT_EQ(s["experience"], 4600);
    EXPECT_EQ(s["level"], 3);
    EXPECT_EQ(s["itemProgress"]["recurve_bow"], 0.25);
    EXPECT_EQ(s["equipped"]["arrow"], "hunting_arrow");
    EXPECT_EQ(s["questDifficulty"]["crossroads"], 2);
    EXPECT_EQ(s["questDifficulty"]["old_farm"], 20);
    EXPECT_EQ(s["charactersOwned"], nlohmann::json::array({0, 1}));
    EXPECT_EQ(s["selectedCharacter"], 1);
    // 2 + 13 skulls earned, the second character cost 5.
    EXPECT_EQ(s["skulls"], 10);
    EXPECT_NE(std::find(s["analyticsOnce"].begin(), s["analyticsOnce"].end(), "OldFarm"), s["analyticsOnce"].end());
    ASSERT_TRUE(SettingsStore::Open(file));
    EXPECT_EQ(SettingsStore::GetString("someone else's key"), "kept as it is");
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat("bowfront.settings.musicVolume"), 0.3f);
    EXPECT_EQ(SettingsStore::GetInt("bowfront.settings.language"), 2);
    EXPECT_EQ(SettingsStore::GetInt("bowfront.hints.walk"), 1);
    SettingsStore::Close();
}

TEST(StoredData, AStateDumpThatCannotBeWrittenFailsTheRun) {
    test::TempDir dir;
    const test::GameRun run =
        test::RunGame(dir.Path(), {"--frames", "5", "--dump-state", (dir.Path() / "no" / "such" / "s.json").string()});
    EXPECT_EQ(run.exitCode, 6) << run.output;
}

}  // namespace
}  // namespace bf
