/*
 * Checks which analytics events the game queues and when. The tests drive real parts of the game,
 * such as launches, a mission goal, the quest panel and experience points, then read the
 * provider's queue back as short strings through Events. Events that go out once are remembered in
 * SettingsStore under a "GAnalytics-" key, apart from the queue. Several tests point the static
 * QuestView::currentQuest at a local quest and set it back to null before that quest ends.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../missions/GoalWorld.h"
#include "../missions/MissionsWorld.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Scenes.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/analytics/Analytics.h"
#include "engine/platform/analytics/AnalyticsProvider.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestView.h"
#include "game/missions/Xp.h"
#include "game/services/GAManager.h"

namespace bf {
namespace {

// What the analytics queue holds: "kind status name score" per event.
std::vector<std::string> Events() {
    // Casting to a reference throws std::bad_cast if another kind of SDK is in use, so a wrong
    // setup stops the test instead of giving an empty list.
    auto& provider = dynamic_cast<AnalyticsProvider&>(Analytics::Sdk());
    std::vector<std::string> out;
    for (const std::string& line : provider.Queue().Lines()) {
        const auto e = nlohmann::json::parse(line);
        std::string s = e["kind"].get<std::string>();
        // Status and score are added when the event has them, so a design event reads "design
        // game_start" and a failed mission "progression fail OldFarm_0 700".
        if (e.contains("status")) s += " " + e["status"].get<std::string>();
        s += " " + e["name"].get<std::string>();
        if (e.contains("score")) s += " " + std::to_string(e["score"].get<int>());
        out.push_back(s);
    }
    return out;
}

void StartProvider() {
    Analytics::Use(std::make_unique<AnalyticsProvider>(AnalyticsSettings{}));
    Analytics::Sdk().Initialize();
}

TEST(GAManager, FirstLaunchOnceGameStartEveryTimeAndAgainWhenTheKeyIsDeleted) {
    test::World world(test::GameOptions());
    // Plays one launch: the manager gets a step to start and send its events, then is destroyed,
    // with another step to let that finish before the next launch.
    auto start = [&] {
        SceneObject& o = world.Create("Analytics");
        o.AddComponent<GAManager>();
        world.Step(1);
        Destroy(&o);
        world.Step(1);
    };
    start();
    start();
    EXPECT_EQ(Events(), (std::vector<std::string>{"design first_launch", "design game_start", "design game_start"}));
    EXPECT_EQ(SettingsStore::GetInt("GAnalytics-first_launch"), 1);
    SettingsStore::DeleteKey("GAnalytics-first_launch");
    start();
    // Three events from the first two launches plus two from this one: with the key gone, the
    // third launch counts as a first launch again.
    EXPECT_EQ(Events().size(), 5u);
    EXPECT_EQ(Events()[3], "design first_launch");

    // The instance is never cleared: events still go out with its scene gone.
    EXPECT_TRUE(GAManager::Instance);
    EXPECT_FALSE(GAManager::Instance.Alive());
    GAManager::Instance->SendProgressionEvent(ProgressionStatus::Complete, "OldMill_2");
    EXPECT_EQ(Events().back(), "progression complete OldMill_2");
}

TEST(GAManager, SendEventOnceMarksTheEventEvenWithNoProviderRunning) {
    test::World world(test::GameOptions());
    GAManager::SendEventOnce("Graveyard");  // the SDK is not started: nothing recorded
    EXPECT_EQ(SettingsStore::GetInt("GAnalytics-Graveyard"), 1);
    StartProvider();
    // The key written by the first call already counts as sent, so this call queues nothing
    // although a provider is now running. Order matters: an event marked too early is used up.
    GAManager::SendEventOnce("Graveyard");
    EXPECT_TRUE(Events().empty());
}

TEST(GAManager, AMissionAttemptStartsAndFailsWithTheScoreOfItsKills) {
    Quest quest;
    quest.missionName = "OldFarm";
    quest.assetName = "old_farm";
    QuestView::currentQuest = &quest;
    test::GoalWorld w({.type = GoalType::Kills, .target = 20});
    StartProvider();
    // Marks the instance as set without creating a GAManager, so the goal's events go out while no
    // launch events mix into the queue.
    GAManager::Instance.set = true;
    // The world's goal came before the provider; a goal of its own plays the attempt from its start.
    Destroy(&w.goal->Owner());
    w.world.Step(1);
    SceneObject& g = w.world.GetScene().BeginConstruction("Goal 2");
    auto& kills = g.AddComponent<GoalKills>();
    // The target is set before EndConstruction, so the goal has it when its construction finishes.
    kills._targetValue = 20;
    w.world.GetScene().EndConstruction(g);
    w.world.Step(1);
    kills.AddValue(GoalType::Kills, 7);
    w.Die();
    const auto events = Events();
    // Guards front() and back(), which are undefined on an empty vector. Events in between are
    // left unchecked.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front(), "progression start OldFarm_0");
    // Seven kills are reported as a score of 700, so a kill is worth 100 here.
    EXPECT_EQ(events.back(), "progression fail OldFarm_0 700");
    QuestView::currentQuest = nullptr;
}

TEST(GAManager, AMissionsFirstStartGoesOutOnceAsItsSceneLoads) {
    test::World world(test::GameOptions());
    StartProvider();
    GAManager::Instance.set = true;
    Quest quest;
    quest.missionName = "Graveyard";
    QuestView::currentQuest = &quest;
    auto& view = world.Create("Quest Panel").AddComponent<QuestView>();
    // Stands in for the real scenes: the catalogue knows the name and the loader reports success
    // without building anything. Both are static, so Scenes::Install at the end brings the game's
    // own back.
    SceneManager::SetCatalogue([] { return std::vector<std::string>{"Graveyard"}; });
    SceneManager::SetLoader([](Scene&, const std::string&) { return true; });
    view.LoadCurrentQuest();  // no curtain here: the load is asked for at once
    world.Step(1);
    // Starts the same quest a second time from a new panel; the single entry expected below shows
    // that the first start has been remembered.
    QuestView::currentQuest = &quest;
    world.Create("Quest Panel").AddComponent<QuestView>().LoadCurrentQuest();
    world.Step(1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"design Graveyard"}));
    QuestView::currentQuest = nullptr;
    Scenes::Install();
}

TEST(GAManager, ALevelUpFromThreeToFourIsReported) {
    test::MissionsWorld w;
    StartProvider();
    SceneObject& o = w.world.Create("Analytics");
    o.AddComponent<GAManager>();
    // Stored before MakeXp so that Xp begins with it: 8999 is one point short of level 4, and the
    // single point added below reaches 9000.
    SettingsStore::SetInt("xp", 8999);
    Xp& xp = w.MakeXp();
    w.world.Step(1);
    ASSERT_EQ(xp.Level(), 3);
    xp.AddXp(1);
    EXPECT_EQ(Events().back(), "design Level_up_4");

    // With the last GAManager gone, level-ups go unreported.
    Destroy(&o);
    w.world.Step(1);
    // The queue keeps its earlier events, so the test compares counts before and after instead of
    // expecting it to be empty.
    const std::size_t before = Events().size();
    xp.AddXp(20000);
    EXPECT_EQ(Events().size(), before);
}

}  // namespace
}  // namespace bf
