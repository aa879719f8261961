// The autoplay bot plays every mission of the game headless, through injected touches only:
// each one is won at difficulty 0 with each of five fixed seeds, and the first quest at
// difficulty 5 within three tries for each of three seeds. The balance table (wins per mission
// and difficulty over a few seeds) is a disabled test to run by hand:
// --gtest_also_run_disabled_tests. A shield bearer alone in a test mission shows how it keeps
// out of the reach of a zombie it cannot hurt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "BotWorld.h"
#include "GameProcess.h"
#include "TestPaths.h"
#include "engine/data/Template.h"
#include "game/bot/MissionPlayer.h"
#include "game/core/PoolManager.h"
#include "game/missions/GoalZone.h"
#include "game/player/Health.h"
#include "game/player/Player.h"
#include "game/ui/EndScreen.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ZombieFarm.h"

namespace bf {
namespace {

namespace fs = std::filesystem;

constexpr double kMissionLimit = 300;  // seconds of game time a mission may take
constexpr uint32_t kSeeds[] = {1, 2, 3, 4, 5};  // the fixed seeds of the difficulty-0 runs
constexpr const char* kFirstQuest = "old_farm";  // the map's first marker

// Every quest whose mission is in the game, lowest level first.
std::vector<std::string> QuestsWithMissions() {
    std::vector<std::pair<int, std::string>> found;
    for (const auto& entry : fs::directory_iterator(test::AssetsDir() / "data" / "quests")) {
        const nlohmann::json q = nlohmann::json::parse(test::ReadFileText(entry.path()), nullptr, false);
        const std::string mission = q.is_object() ? q.value("missionName", "") : "";
        if (fs::exists(test::AssetsDir() / "scenes" / (mission + ".scene.json")))
            found.emplace_back(q.value("minLevel", 0), entry.path().stem().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& f : found) names.push_back(f.second);
    return names;
}

struct Outcome {
    bool completed = false;
    bool failed = false;
    double seconds = 0;
    int kills = 0;
};

Outcome Play(const std::string& questName, int difficulty, uint32_t seed) {
    Autoplay::Settings s;
    s.seed = seed;
    test::BotWorld w(s, seed);
    const Quest* quest = test::LoadQuest(questName);
    Outcome o;
    if (!quest) return o;
    SettingsStore::SetInt(quest->DifficultyKey(), difficulty);
    if (!w.StartMission(*quest)) return o;
    const double start = Time::time;
    w.PlayUntil(kMissionLimit, [&] { return w.Goal() && (w.Goal()->IsComplete() || w.Goal()->IsFailed); });
    o.seconds = Time::time - start;
    o.completed = w.Goal() && w.Goal()->IsComplete();
    o.failed = w.Goal() && w.Goal()->IsFailed;
    o.kills = EndScreen::Instance ? EndScreen::Instance->killCount : 0;
    return o;
}

// A new player's mission is no coin toss: each is won with every one of a few seeds, each
// mission in a program of its own so that they run side by side.
class EveryMission : public testing::TestWithParam<std::string> {};

TEST_P(EveryMission, IsWonAtDifficultyZeroWithEverySeed) {
    for (uint32_t seed : kSeeds) {
        const Outcome o = Play(GetParam(), 0, seed);
        EXPECT_TRUE(o.completed) << GetParam() << ", seed " << seed << ": " << (o.failed ? "lost" : "not over")
                                 << " after " << o.seconds << " s";
        std::printf("[ bot      ] %-14s difficulty 0, seed %u: %s in %.0f s, %d kills\n", GetParam().c_str(), seed,
                    o.completed ? "won" : "lost", o.seconds, o.kills);
    }
}

INSTANTIATE_TEST_SUITE_P(BotPlaysMissions, EveryMission, testing::ValuesIn(QuestsWithMissions()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(BotPlaysMissions, EveryQuestWithAMissionIsPlayed) { EXPECT_GE(QuestsWithMissions().size(), 8u); }

TEST(BotPlaysMissions, TheFirstQuestAtDifficultyFiveIsWonWithinThreeTriesForEachSeed) {
    int tries = 0, wins = 0;
    for (uint32_t seed : {1u, 2u, 3u}) {
        bool won = false;
        for (int attempt = 0; attempt < 3 && !won; ++attempt) {
            const Outcome o = Play(kFirstQuest, 5, seed * 100 + static_cast<uint32_t>(attempt));
            ++tries;
            won = o.completed;
            wins += won;
        }
        EXPECT_TRUE(won) << kFirstQuest << " at difficulty 5, seed " << seed;
    }
    std::printf("[ bot      ] %s difficulty 5: %d of %d tries won\n", kFirstQuest, wins, tries);
}

// Runs of the same seed end the same in one program, however many ran before: the balance table
// and a whole test_e2e run play many in one.
TEST(BotPlaysMissions, ASeededRunEndsTheSameWhenPlayedAgainInTheSameProgram) {
    const Outcome first = Play(kFirstQuest, 5, 1);
    const Outcome again = Play(kFirstQuest, 5, 1);
    EXPECT_EQ(again.completed, first.completed);
    EXPECT_EQ(again.failed, first.failed);
    EXPECT_EQ(again.seconds, first.seconds);
    EXPECT_EQ(again.kills, first.kills);
}

// A test mission with its farm switched off and one shield bearer walking at the archer, played
// by the mission player alone.
struct LoneBearer {
    explicit LoneBearer(const std::string& scene) : world(Options(scene)) {
        if (ZombieFarm* farm = FindFirst<ZombieFarm>()) farm->SetEnabled(false);
        for (Enemy* e : FindAll<Enemy>()) PoolManager::Erase(&e->Owner());
        world.Step(45);  // the curtain opens
        const bf::Health* h = Player::Instance() ? Player::Instance()->healthHelper.Get() : nullptr;
        fullHealth = h ? h->currentHealth : 0;
    }
    static test::World::Options Options(const std::string& scene) {
        test::World::Options o = test::BotWorld::Options(7, 1.0f / 30.0f);
        o.loadScene = scene;
        return o;
    }
    // Walking towards the archer from z.
    void Spawn(float z) {
        const float here = Player::HipsPosition().z;
        SceneObject* o = PoolManager::Create(Assets::Load<Template>("@templates/zombies/shield_bearer"), Vector3(0, 0, z),
                                             Euler(Vector3(0, z > here ? 180.0f : 0.0f, 0)));
        bearer = o ? o->GetComponent<Enemy>() : nullptr;
    }
    float Gap() const { return std::fabs(bearer->position().z - Player::HipsPosition().z); }
    float HealthNow() const { return Player::Instance()->healthHelper->currentHealth; }
    // Plays `seconds`, noting the nearest the bearer came; false once the goal is over.
    bool Play(double seconds, const std::function<void()>& eachFrame = [] {}) {
        for (int i = 0; i < static_cast<int>(seconds / world.FrameTime()); ++i) {
            const GoalBase* goal = GoalBase::Instance.Get();
            if (!goal || goal->IsComplete() || goal->IsFailed) return false;
            player.Tick(world.FrameTime());
            world.Step();
            if (bearer) nearest = std::min(nearest, Gap());
            eachFrame();
        }
        return true;
    }

    // The zone once the archer has walked into it; null if he did not.
    const GoalZone* WalkIntoTheZone() {
        const GoalZone* zone = FindFirst<GoalZone>();
        Play(6);
        return zone && zone->PlayerInside() ? zone : nullptr;
    }

    test::World world;
    MissionPlayer player{3};
    Enemy* bearer = nullptr;
    float fullHealth = 0;
    float nearest = 1e9f;
};

TEST(BotAndAShieldBearer, InAKillsMissionWalksOffAlongTheLineAndTakesNoBlow) {
    LoneBearer m("TestKills");
    // From behind, where the ground runs on for the archer to back away over.
    m.Spawn(Player::HipsPosition().z - 5);
    ASSERT_TRUE(m.bearer && m.bearer->IsImmortal());
    const float start = Player::HipsPosition().z;
    EXPECT_TRUE(m.Play(30));
    EXPECT_GT(Player::HipsPosition().z, start + 5) << "it walked off";
    EXPECT_GT(m.nearest, 1.5f);
    EXPECT_EQ(m.HealthNow(), m.fullHealth);
}

TEST(BotAndAShieldBearer, InAZoneStepsOutAsItArrivesAndComesBackOnceItIsPushedBack) {
    LoneBearer m("TestZone");
    GoalBase::Instance->_targetValue = 120;  // a hold too long to stand its blows through
    const GoalZone* zone = m.WalkIntoTheZone();
    ASSERT_TRUE(zone);
    m.Spawn(zone->GetTransform().Position().z + 5);
    bool stayedInsideLong = false, steppedOut = false;
    float insideFor = 0;
    ASSERT_TRUE(m.Play(12, [&] {
        insideFor = zone->PlayerInside() ? insideFor + m.world.FrameTime() : 0;
        stayedInsideLong = stayedInsideLong || insideFor > 5;
        steppedOut = steppedOut || !zone->PlayerInside();
    }));
    EXPECT_TRUE(stayedInsideLong) << "waited at the far edge of the band";
    EXPECT_TRUE(steppedOut);
    EXPECT_FALSE(zone->PlayerInside());
    m.bearer->Kill();  // pushed back, as a revival does
    m.Play(5);
    EXPECT_TRUE(zone->PlayerInside());
    EXPECT_GT(m.nearest, 1.2f);
    EXPECT_EQ(m.HealthNow(), m.fullHealth);
}

TEST(BotAndAShieldBearer, InAZoneWithTheHoldNearlyDoneStaysInAndFinishesIt) {
    LoneBearer m("TestZone");
    const GoalZone* zone = m.WalkIntoTheZone();
    ASSERT_TRUE(zone);
    // It arrives with a few seconds of the hold left.
    GoalBase::Instance->_targetValue = GoalBase::Instance->CurrentValue() + 9;
    m.Spawn(zone->GetTransform().Position().z + 3);
    bool alwaysInside = true;
    m.Play(12, [&] { alwaysInside = alwaysInside && zone->PlayerInside(); });
    EXPECT_TRUE(GoalBase::Instance->IsComplete());
    EXPECT_TRUE(alwaysInside);
    EXPECT_LT(m.nearest, 1.2f) << "it came within reach";
}

// A comma-separated list from the environment, or the fallback when the variable is unset.
std::vector<std::string> ListFromEnvironment(const char* name, std::vector<std::string> fallback) {
    const char* value = std::getenv(name);
    if (!value || !*value) return fallback;
    std::vector<std::string> items;
    std::stringstream in(value);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) items.push_back(item);
    return items;
}

// Every quest at difficulties 0-5 over seeds 1-5, one line per run and one per cell. Narrowed by
// BF_BALANCE_QUESTS, BF_BALANCE_DIFFICULTIES and BF_BALANCE_SEEDS (comma lists), so that a few of
// these programs can share the table between them.
TEST(BotPlaysMissions, DISABLED_BalanceTable) {
    const std::vector<std::string> quests = ListFromEnvironment("BF_BALANCE_QUESTS", QuestsWithMissions());
    const std::vector<std::string> difficulties =
        ListFromEnvironment("BF_BALANCE_DIFFICULTIES", {"0", "1", "2", "3", "4", "5"});
    const std::vector<std::string> seeds = ListFromEnvironment("BF_BALANCE_SEEDS", {"1", "2", "3", "4", "5"});
    for (const std::string& quest : quests) {
        for (const std::string& difficulty : difficulties) {
            int wins = 0, runs = 0;
            double seconds = 0;
            for (const std::string& seed : seeds) {
                const Outcome o = Play(quest, std::stoi(difficulty), static_cast<uint32_t>(std::stoul(seed)));
                wins += o.completed;
                seconds += o.seconds;
                ++runs;
                std::printf("[ run      ] %-14s difficulty %s seed %-4s %s in %.0f s, %d kills\n", quest.c_str(),
                            difficulty.c_str(), seed.c_str(), o.completed ? "won " : (o.failed ? "lost" : "over"),
                            o.seconds, o.kills);
                std::fflush(stdout);
            }
            std::printf("[ table    ] %-14s difficulty %s: %d of %d won (%.0f s mean)\n", quest.c_str(),
                        difficulty.c_str(), wins, runs, runs ? seconds / runs : 0.0);
            std::fflush(stdout);
        }
    }
}

}  // namespace
}  // namespace bf
