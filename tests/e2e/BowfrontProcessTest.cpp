// The bowfront program itself, run as the player or a script runs it: stopped by a signal, it
// finishes its frame, saves and exits with 128 + the signal; a screenshot it cannot write fails it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "TestPaths.h"
#include "engine/platform/SettingsStore.h"
#include "game/sandbox/SandboxTally.h"

namespace bf {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so WaitForLine can poll an output file
// the child has not created yet.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The parent gets the child's pid, or -1 when fork fails; the child never returns from here.
pid_t Start(std::vector<std::string> args, const fs::path& output) {
    args.insert(args.begin(), BF_BOWFRONT_EXE);
    const pid_t child = fork();
    if (child != 0) return child;
    // A blocked signal stays blocked across execv, so the mask is emptied first; otherwise a mask
    // inherited from the test could keep SIGTERM or SIGINT from reaching the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Both streams share one open file and its offset, so errors and normal output follow each
    // other instead of overwriting.
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
}

// A run the test gave up on is killed, never left behind.
struct Reaper {
    pid_t child;
    ~Reaper() {
        // Zero marks a child already waited for. The check also matters because kill takes 0 as
        // the whole process group and -1 as every process it may signal.
        if (child > 0 && kill(child, SIGKILL) == 0) waitpid(child, nullptr, 0);
    }
};

// The exit status, or -1 when the program did not end in time (it is then killed).
int WaitForExit(pid_t& child, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(child, &status, WNOHANG) == child) {
            // Clears the caller's pid, so the Reaper cannot later kill an unrelated process that
            // was given the same number.
            child = 0;
            // A death by the signal itself stays distinct from a handled one: an uncaught SIGTERM
            // (15) gives 1015, a clean stop 143.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The pid is left set, so the Reaper does the killing.
    return -1;
}

bool WaitForLine(const fs::path& log, const std::string& line, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ReadAll(log).find(line) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

struct SignalCase {
    const char* name;
    std::vector<std::string> mode;
    int signal;
    int exitCode;
};

class BowfrontSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(BowfrontSignal, FinishesTheFrameSavesAndExits) {
    test::TempDir dir;
    std::vector<std::string> args = {"--scene", "Sandbox", "--frames", "-1", "--data-dir", dir.Path().string()};
    for (const std::string& a : GetParam().mode) args.push_back(a == "SHOT" ? (dir.Path() / "last.png").string() : a);
    pid_t child = Start(args, dir.Path() / "output.txt");
    // Declared after dir and so destroyed first: the child is gone before its data directory is.
    // The Reaper holds its own copy of the pid, the one WaitForExit must clear.
    Reaper reaper{child};
    ASSERT_TRUE(WaitForLine(dir.Path() / "output.txt", "playing the scene 'Sandbox'", std::chrono::seconds(60)))
        << ReadAll(dir.Path() / "output.txt");
    // A second of play is the save-worthy change: the range's tally only reaches the store when the
    // game pauses or quits.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    kill(child, GetParam().signal);
    EXPECT_EQ(WaitForExit(reaper.child, std::chrono::seconds(60)), GetParam().exitCode)
        << ReadAll(dir.Path() / "output.txt");
    EXPECT_NE(ReadAll(dir.Path() / "bowfront.log").find("Bowfront quits cleanly"), std::string::npos);

    // Read only after the child has exited, from a directory new to this case, so one visit is
    // this run's own.
    ASSERT_TRUE(SettingsStore::Open(dir.Path() / SettingsStore::FileName));
    EXPECT_EQ(SettingsStore::GetInt(SandboxTally::VisitsKey), 1);
    EXPECT_GT(SettingsStore::GetFloat(SandboxTally::SecondsKey), 0.0f);
    SettingsStore::Close();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BowfrontSignal,
    testing::Values(SignalCase{"HeadlessSigterm", {"--headless"}, SIGTERM, 143},
                    SignalCase{"HeadlessSigint", {"--headless"}, SIGINT, 130},
                    SignalCase{"OffscreenSigterm", {"--screenshot", "SHOT", "--size", "320x180"}, SIGTERM, 143}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BowfrontScreenshot, OneThatCannotBeWrittenFailsTheRun) {
    test::TempDir dir;
    const fs::path shot = dir.Path() / "no such folder" / "shot.png";
    Reaper reaper{Start({"--scene", "Empty", "--frames", "2", "--size", "64x64", "--screenshot", shot.string(),
                               "--data-dir", dir.Path().string()},
                        dir.Path() / "output.txt")};
    // A timeout (-1), a failed execv (127) or a crash (1000 and up) cannot pass for this status.
    EXPECT_EQ(WaitForExit(reaper.child, std::chrono::seconds(60)), 5);
    const std::string output = ReadAll(dir.Path() / "output.txt");
    EXPECT_NE(output.find("Screenshot: cannot write " + shot.string() + ": No such file or directory"), std::string::npos)
        << output;
}

}  // namespace
}  // namespace bf
