// The autoplay bot plays every mission of the game headless, through injected touches only:
// each one is won at difficulty 0 with a fixed seed, and the first quest at difficulty 5 within
// three tries for each of three seeds. The balance table (wins per mission and difficulty over a
// few seeds) is a disabled test to run by hand: --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "BotWorld.h"
#include "GameProcess.h"
#include "TestPaths.h"
#include "game/ui/EndScreen.h"

namespace bf {
namespace {

namespace fs = std::filesystem;

constexpr double kMissionLimit = 300;  // seconds of game time a mission may take
constexpr uint32_t kSeed = 1;          // the fixed seed of the difficulty-0 runs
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

TEST(BotPlaysMissions, EveryMissionIsWonAtDifficultyZero) {
    const std::vector<std::string> quests = QuestsWithMissions();
    ASSERT_GE(quests.size(), 3u);
    for (const std::string& quest : quests) {
        const Outcome o = Play(quest, 0, kSeed);
        EXPECT_TRUE(o.completed) << quest << ": " << (o.failed ? "lost" : "not over") << " after " << o.seconds << " s";
        std::printf("[ bot      ] %-14s difficulty 0, seed %u: %s in %.0f s, %d kills\n", quest.c_str(), kSeed,
                    o.completed ? "won" : "lost", o.seconds, o.kills);
    }
}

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

TEST(BotPlaysMissions, DISABLED_BalanceTable) {
    std::printf("%-14s %-10s %s\n", "quest", "difficulty", "won of tries (mean seconds)");
    for (const std::string& quest : QuestsWithMissions()) {
        for (int difficulty : {0, 1, 2, 3, 5}) {
            int wins = 0, runs = 0;
            double seconds = 0;
            for (uint32_t seed = 1; seed <= 5; ++seed, ++runs) {
                const Outcome o = Play(quest, difficulty, seed);
                wins += o.completed;
                seconds += o.seconds;
            }
            std::printf("%-14s %-10d %d of %d (%.0f s)\n", quest.c_str(), difficulty, wins, runs, seconds / runs);
        }
    }
}

}  // namespace
}  // namespace bf
