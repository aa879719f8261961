// The game killed at a random moment keeps all the progress it saved: the progress range runs
// headless and prints every save point's stored values; it is killed with SIGKILL a random
// number of frames after one of them, started again, and must load that save point's values or
// a later one's, never older ones.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestPaths.h"

extern char** environ;

namespace bf::test {
namespace {

using Values = std::map<std::string, std::string>;

// "saved 3 xp=12 itemprogress0=1 ..." or "loaded xp=12 ...": the key=value pairs.
Values Parse(const std::string& line) {
    Values v;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        if (const size_t eq = word.find('='); eq != std::string::npos) v[word.substr(0, eq)] = word.substr(eq + 1);
    return v;
}

class Game {
public:
    Game(const std::filesystem::path& dataDir, int frames) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        const std::string framesText = std::to_string(frames), dir = dataDir.string();
        std::vector<std::string> args = {BF_BOWFRONT_EXE, "--headless", "--frames", framesText, "--dt", "0.0166667",
                                         "--seed", "5", "--scene", "ProgressRange", "--data-dir", dir};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, BF_BOWFRONT_EXE, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out = fdopen(fds[0], "r");
    }
    ~Game() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            Wait();
        }
        if (out) fclose(out);
    }
    bool Started() const { return pid > 0 && out; }
    // The next line starting with `prefix`; empty at the end of the output.
    std::string Next(const std::string& prefix) {
        char* line = nullptr;
        size_t size = 0;
        std::string found;
        while (getline(&line, &size, out) > 0) {
            if (std::string(line).starts_with(prefix)) {
                found = line;
                break;
            }
        }
        free(line);
        return found;
    }
    void Kill() { kill(pid, SIGKILL); }
    int Wait() {
        int status = 0;
        if (pid > 0) waitpid(pid, &status, 0);
        pid = -1;
        return status;
    }

private:
    pid_t pid = -1;
    FILE* out = nullptr;
};

struct Outcome {
    int afterSave = 0;  // the save point last printed before the kill
    Values loaded;
    int restartStatus = -1;
    std::string error;
};

Outcome KillAndRestart(int afterSave, int delayMs) {
    Outcome o;
    o.afterSave = afterSave;
    TempDir dir;
    {
        Game game(dir.Path(), 100000);
        if (!game.Started()) {
            o.error = "the game did not start";
            return o;
        }
        for (int k = 0; k < afterSave; ++k)
            if (game.Next("saved ").empty()) {
                o.error = "the game ended before save point " + std::to_string(k + 1);
                return o;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        game.Kill();
        game.Wait();
    }
    Game again(dir.Path(), 2);
    const std::string loaded = again.Next("loaded ");
    if (loaded.empty()) o.error = "the restarted game printed no loaded values";
    o.loaded = Parse(loaded);
    while (!again.Next("").empty()) {
    }
    o.restartStatus = again.Wait();
    return o;
}

TEST(ProgressSurvivesKill, EverySavedValueIsFoundAfterSIGKILLAtRandomFrames) {
    // The run without a kill, for the values of every save point (the range is deterministic).
    std::vector<Values> saves{{}};
    {
        TempDir dir;
        Game reference(dir.Path(), 60 * 16);
        ASSERT_TRUE(reference.Started());
        for (std::string line; !(line = reference.Next("saved ")).empty();) saves.push_back(Parse(line));
        EXPECT_EQ(reference.Wait(), 0);
    }
    ASSERT_GE(saves.size(), 30u);  // a save point every half second
    ASSERT_NE(saves[1].at("xp"), saves[24].at("xp"));            // experience grows,
    ASSERT_NE(saves[1].at("recentlyUnlockedItem"), saves[24].at("recentlyUnlockedItem"));  // items unlock
    ASSERT_NE(saves[1].at("equippedItem0") + saves[1].at("equippedItem1") + saves[1].at("equippedItem2"),
              saves[24].at("equippedItem0") + saves[24].at("equippedItem1") + saves[24].at("equippedItem2"));

    constexpr int kRuns = 50, kThreads = 6;
    std::mt19937 rng(std::random_device{}());
    std::vector<std::pair<int, int>> plans;
    for (int i = 0; i < kRuns; ++i)
        plans.emplace_back(std::uniform_int_distribution<int>(1, 16)(rng), std::uniform_int_distribution<int>(0, 40)(rng));
    std::vector<Outcome> outcomes(kRuns);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = t; i < kRuns; i += kThreads) outcomes[i] = KillAndRestart(plans[i].first, plans[i].second);
        });
    for (std::thread& thread : threads) thread.join();

    for (const Outcome& o : outcomes) {
        SCOPED_TRACE("killed " + std::to_string(plans[&o - outcomes.data()].second) + " ms after save point " +
                     std::to_string(o.afterSave));
        ASSERT_TRUE(o.error.empty()) << o.error;
        EXPECT_EQ(o.restartStatus, 0);
        // Each owner commits its own values: each must come from that save point or a later one.
        auto foundFrom = [&](const std::vector<std::string>& keys) {
            for (size_t j = static_cast<size_t>(o.afterSave); j < saves.size(); ++j) {
                bool all = true;
                for (const std::string& key : keys) all &= saves[j].count(key) && o.loaded.count(key) && saves[j].at(key) == o.loaded.at(key);
                if (all) return true;
            }
            return false;
        };
        EXPECT_TRUE(foundFrom({"xp"})) << "xp=" << (o.loaded.count("xp") ? o.loaded.at("xp") : "?");
        std::vector<std::string> inventoryKeys;
        for (const auto& [key, value] : saves[1])
            if (key != "xp") inventoryKeys.push_back(key);
        EXPECT_TRUE(foundFrom(inventoryKeys));
    }
}

}  // namespace
}  // namespace bf::test
