// The bot plays the game (menu, map, missions, end screens) while the process is killed with
// SIGKILL at 200 random moments. Six players each keep their own saved progress across their
// kills, as a player whose phone dies now and then would. While the game runs the test reads
// what the settings store has committed; after each kill the game is started again, and every
// value committed before the kill must read back (progress only grows, so a value may also have
// grown since), with the store opened clean: nothing set aside, nothing to mend, no error.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "GameProcess.h"
#include "TestPaths.h"

extern char** environ;

namespace bf {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Value = std::variant<long long, double, std::string>;
using Snapshot = std::map<std::string, Value>;

constexpr int kPlayers = 6;
constexpr int kKillsPerPlayer = 34;  // 204 kills in all

// What the store has committed, read through a connection of our own; nothing when the file
// is not there yet or is busy at this instant.
std::optional<Snapshot> ReadCommitted(const fs::path& db) {
    if (!fs::exists(db)) return std::nullopt;
    try {
        SQLite::Database d(db.string(), SQLite::OPEN_READONLY);
        d.setBusyTimeout(200);
        SQLite::Statement rows(d, "SELECT key, type, value FROM settings");
        Snapshot s;
        while (rows.executeStep()) {
            const SQLite::Column v = rows.getColumn(2);
            if (v.isInteger()) s[rows.getColumn(0).getString()] = v.getInt64();
            else if (v.isFloat()) s[rows.getColumn(0).getString()] = v.getDouble();
            else s[rows.getColumn(0).getString()] = v.getString();
        }
        return s;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Keys whose values only grow while the bot plays (experience, item progress, quest
// difficulties, characters owned, once-only events); the others may change either way.
bool Grows(const std::string& key) {
    for (const char* prefix : {"xp", "itemprogress", "questDifficulty", "character", "GAnalytics-"})
        if (key.rfind(prefix, 0) == 0 && key != "selectedCharacter") return true;
    return false;
}

// Why `after` does not hold what `before` committed; empty when it does.
std::string Lost(const Snapshot& before, const Snapshot& after) {
    for (const auto& [key, value] : before) {
        const auto it = after.find(key);
        if (it == after.end()) return key + " is gone";
        if (it->second.index() != value.index()) return key + " changed its type";
        if (it->second == value) continue;
        if (!Grows(key)) continue;
        const bool grew = std::holds_alternative<long long>(value)
                              ? std::get<long long>(it->second) > std::get<long long>(value)
                              : std::holds_alternative<double>(value) && std::get<double>(it->second) > std::get<double>(value);
        if (!grew) return key + " went back";
    }
    return {};
}

pid_t StartBot(const fs::path& dir, uint32_t seed, int quest) {
    std::vector<std::string> args = {BF_BOWFRONT_EXE, "--headless", "--autoplay", "--autoplay-quest", std::to_string(quest),
                                     "--dt", "0.0333333", "--seed", std::to_string(seed), "--data-dir", dir.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, BF_BOWFRONT_EXE, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits until the game says it plays its first scene (the store is open and checked by then).
bool WaitUntilPlaying(const fs::path& log, pid_t pid) {
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end) {
        if (test::ReadFileText(log).find("playing the scene") != std::string::npos) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

struct PlayerRecord {
    std::vector<std::string> failures;
    int kills = 0;
    int snapshotsWithDifficulty = 0;  // kills after a quest had been completed
    size_t keysAtEnd = 0;
};

PlayerRecord PlayAndKill(int player) {
    PlayerRecord r;
    test::TempDir dir;
    const fs::path db = dir.Path() / "settings.db", log = dir.Path() / "bowfront.log";
    std::mt19937 rng(static_cast<uint32_t>(std::random_device{}()) + static_cast<uint32_t>(player));
    Snapshot committed;  // the last state read before the last kill
    // Half the players play the short hold of the crossroads, and every other run of theirs is
    // killed only once the hold is done, in its reward or the next mission, so that many kills
    // fall after a completed quest however slow the machine; the others play the first quest and
    // are mostly killed in the middle of it.
    const bool shortQuest = player % 2 == 1;
    const int quest = shortQuest ? 2 : 1;
    for (int k = 0; k <= kKillsPerPlayer; ++k) {
        fs::remove(log);  // what the next start logs, not the killed run's
        const pid_t pid = StartBot(dir.Path(), static_cast<uint32_t>(player * 1000 + k), quest);
        if (pid <= 0) {
            r.failures.push_back("the game did not start");
            return r;
        }
        const bool playing = WaitUntilPlaying(log, pid);
        const std::string opened = test::ReadFileText(log);
        if (!playing) r.failures.push_back("start " + std::to_string(k) + ": the game did not reach its first scene");
        for (const char* unclean : {"[error]", "moved it to", "saved progress held", "cannot open the settings store"})
            if (opened.find(unclean) != std::string::npos)
                r.failures.push_back("start " + std::to_string(k) + ": the log says '" + unclean + "'");
        if (k > 0) {
            std::optional<Snapshot> after;
            for (int attempt = 0; attempt < 50 && !after; ++attempt) {
                after = ReadCommitted(db);
                if (!after) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (!after) r.failures.push_back("start " + std::to_string(k) + ": the store could not be read");
            else if (std::string why = Lost(committed, *after); !why.empty())
                r.failures.push_back("after kill " + std::to_string(k) + ": " + why);
        }
        if (k == kKillsPerPlayer) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 143)
                r.failures.push_back("the last run did not end cleanly: status " + std::to_string(status));
            if (std::optional<Snapshot> last = ReadCommitted(db)) r.keysAtEnd = last->size();
            break;
        }
        // Plays from a fraction of a second to most of a mission, reading what is committed.
        auto killAt = Clock::now() + std::chrono::milliseconds(std::uniform_int_distribution<int>(100, 5000)(rng));
        const bool afterTheHold = shortQuest && k % 2 == 1;
        bool holdDone = false;
        const auto giveUp = Clock::now() + std::chrono::seconds(120);
        while (afterTheHold ? !holdDone || Clock::now() < killAt : Clock::now() < killAt) {
            if (afterTheHold && !holdDone && test::ReadFileText(log).find("complete after") != std::string::npos) {
                holdDone = true;
                killAt = Clock::now() + std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 3000)(rng));
            }
            if (afterTheHold && !holdDone && Clock::now() > giveUp) {
                r.failures.push_back("run " + std::to_string(k) + ": the crossroads were not held within two minutes");
                break;
            }
            if (std::optional<Snapshot> s = ReadCommitted(db)) committed = std::move(*s);
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 60)(rng)));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        ++r.kills;
        for (const auto& entry : committed)
            if (entry.first.rfind("questDifficulty", 0) == 0) {
                ++r.snapshotsWithDifficulty;
                break;
            }
    }
    return r;
}

TEST(BotSurvivesKill, EveryCommittedValueReadsBackAfterSIGKILLAtRandomMoments) {
    std::vector<PlayerRecord> records(kPlayers);
    std::vector<std::thread> threads;
    for (int p = 0; p < kPlayers; ++p) threads.emplace_back([&records, p] { records[static_cast<size_t>(p)] = PlayAndKill(p); });
    for (std::thread& t : threads) t.join();
    int kills = 0, withDifficulty = 0;
    for (const PlayerRecord& r : records) {
        kills += r.kills;
        withDifficulty += r.snapshotsWithDifficulty;
        for (const std::string& f : r.failures) ADD_FAILURE() << f;
        EXPECT_GT(r.keysAtEnd, 3u);  // the bot got far enough to save progress
    }
    EXPECT_GE(kills, 200);
    EXPECT_GE(withDifficulty, 20) << "too few kills came after a completed quest to tell";
    std::printf("[ kills    ] %d kills, %d of them after a quest had been completed\n", kills, withDifficulty);
}

}  // namespace
}  // namespace bf
