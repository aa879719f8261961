// The whole game played by the autoplay bot, headless, through injected touches only, as a
// player plays it: from the menu to a mission and back through its end screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BotWorld.h"
#include "GameProcess.h"
#include "TestPaths.h"
#include "engine/platform/SettingsStore.h"
#include "game/localization/LangAdapter.h"
#include "game/missions/Inventory.h"
#include "engine/ui/Text.h"
#include "game/ui/Announcer.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/missions/CharacterLibrary.h"
#include "game/missions/CharacterLibraryAgent.h"
#include "game/player/Player.h"

namespace bf {
namespace {

constexpr double kLimit = 400;  // seconds of game time for a menu, a mission and the way back

// The character the mission spawned as the player.
std::string PlayerCharacter() {
    Player* p = Player::Instance();
    const CharacterLibraryAgent* agent = p ? p->Owner().GetComponent<CharacterLibraryAgent>() : nullptr;
    return agent ? agent->nameInLangFile : std::string();
}

TEST(BotEndToEnd, TheCharacterBoughtWithSkullsPlaysTheNextMission) {
    test::BotWorld w;
    // Skulls from quests played before (2 + 4), and the podium left on the second character,
    // the huntress, who costs 5 and is not owned yet.
    SettingsStore::SetInt("questDifficultycrossroads", 2);
    SettingsStore::SetInt("questDifficultyold_farm", 4);
    SettingsStore::SetInt(CharacterLibrary::SelectedKey, 1);
    ASSERT_TRUE(w.StartMenu());
    ASSERT_TRUE(w.PlayUntil(kLimit, [&] { return w.SceneName() != "Menu"; }));
    EXPECT_EQ(w.bot->Done().charactersBought, 1);
    EXPECT_EQ(SettingsStore::GetInt(CharacterLibrary::OwnedKey(1)), 1);
    EXPECT_EQ(SettingsStore::GetInt(CharacterLibrary::SelectedKey), 1);
    ASSERT_TRUE(w.PlayUntil(5, [&] { return Player::Instance() != nullptr; }));
    EXPECT_EQ(PlayerCharacter(), "huntress");
}

constexpr const char* kFirstMission = "OldFarm";  // the first quest's mission (old_farm)

// The analytics events the provider recorded in the data folder, as (kind, name, status).
std::vector<std::string> AnalyticsEvents(const std::filesystem::path& dataDir) {
    std::vector<std::string> out;
    const std::string text = test::ReadFileText(dataDir / "analytics.jsonl");
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const nlohmann::json e = nlohmann::json::parse(text.substr(start, end - start), nullptr, false);
        start = end + 1;
        if (e.is_object())
            out.push_back(e.value("kind", "") + " " + e.value("name", "") + (e.contains("status") ? " " + e.value("status", "") : ""));
    }
    return out;
}

bool Has(const std::vector<std::string>& list, const std::string& what) {
    return std::find(list.begin(), list.end(), what) != list.end();
}

TEST(BotEndToEnd, ANewPlayerCompletesTheFirstQuestAndTheNextMenuAnnouncesTheItemItUnlocked) {
    test::BotWorld w;
    // The first quest's reward (the hunting arrow, 10% at difficulty 0) is one run short.
    const int huntingArrow = 1;
    SettingsStore::SetFloat(Inventory::ProgressKey(huntingArrow), 0.95f);
    ASSERT_TRUE(w.StartMenu());
    ASSERT_TRUE(w.PlayUntil(kLimit, [&] { return w.bot->Done().menus >= 2; })) << w.SceneName();
    EXPECT_EQ(w.bot->Done().completed, 1);
    EXPECT_EQ(w.bot->Done().lastMission, kFirstMission);
    // The next menu announces the new item.
    ASSERT_TRUE(w.PlayUntil(3, [&] { return Announcer::Instance && Announcer::Instance->Announcing(); }));
    ASSERT_TRUE(Announcer::Instance->titleText);
    EXPECT_EQ(Announcer::Instance->titleText->text, LangAdapter::FindEntry("Gameplay", "NewItem"));

    // What a player would find saved when the app goes away now.
    w.world.GetEngine().SetPaused(true);
    SettingsStore::Save();
    EXPECT_EQ(SettingsStore::GetInt("questDifficultyold_farm"), 1);
    EXPECT_GE(SettingsStore::GetFloat(Inventory::ProgressKey(huntingArrow)), 1.0f);
    EXPECT_GT(SettingsStore::GetInt("xp"), 0);
    EXPECT_EQ(SettingsStore::GetInt("GAnalytics-first_launch"), 1);
    EXPECT_EQ(SettingsStore::GetInt(std::string("GAnalytics-") + kFirstMission), 1);
    const std::vector<std::string> events = AnalyticsEvents(w.world.DataDir());
    const std::string m = kFirstMission;
    for (const std::string& e : {std::string("design first_launch"), std::string("design game_start"), "design " + m,
                                 "progression " + m + "_0 start", "progression " + m + "_0 complete"})
        EXPECT_TRUE(Has(events, e)) << e;
}

TEST(BotEndToEnd, AMissionLostIsRevivedByTheAdAndWon) {
    Autoplay::Settings s;
    s.die = true;
    test::BotWorld w(s);
    ASSERT_TRUE(w.StartMenu());
    ASSERT_TRUE(w.PlayUntil(kLimit, [&] { return w.bot->Done().menus >= 2; })) << w.SceneName();
    const Autoplay::Tally& done = w.bot->Done();
    EXPECT_EQ(done.failed, 1);
    EXPECT_EQ(done.revived, 1);
    EXPECT_EQ(done.completed, 1);
    w.world.GetEngine().SetPaused(true);
    EXPECT_EQ(SettingsStore::GetInt("questDifficultyold_farm"), 1);
    const std::vector<std::string> events = AnalyticsEvents(w.world.DataDir());
    EXPECT_TRUE(Has(events, std::string("progression ") + kFirstMission + "_0 fail"));
    EXPECT_TRUE(Has(events, std::string("progression ") + kFirstMission + "_0 complete"));
}

// The same, black-box: the game itself with --autoplay, and what --dump-state says of it.
TEST(BotEndToEnd, TheAutoplayedGameLeavesItsProgressInTheStateDump) {
    test::TempDir dir;
    const test::GameRun run = test::RunGame(dir.Path(), {"--autoplay", "--frames", "6000", "--seed", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json& s = run.state;
    ASSERT_TRUE(s.is_object()) << run.output;
    EXPECT_GE(s["questDifficulty"]["old_farm"], 1);
    EXPECT_GE(s["itemProgress"]["hunting_arrow"], 0.1);
    EXPECT_GT(s["experience"], 0);
    EXPECT_NE(std::find(s["analyticsOnce"].begin(), s["analyticsOnce"].end(), kFirstMission), s["analyticsOnce"].end());
    bool completed = false;
    for (const nlohmann::json& e : s["analyticsEvents"])
        completed |= e.value("name", "") == std::string(kFirstMission) + "_0" && e.value("status", "") == "complete";
    EXPECT_TRUE(completed);
    EXPECT_EQ(test::CountOf(run.log, "[error]"), 0u) << run.log;
}

}  // namespace
}  // namespace bf
