#pragma once
// The bowfront program run as a script runs it: its own data folder, its output kept, a time
// limit, and its --dump-state summary and log read back.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace bf::test {

inline std::string ReadFileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline size_t CountOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

struct GameRun {
    int exitCode = -1;  // -1: killed after the time limit
    std::string output;  // standard output and error
    std::string log;     // bowfront.log of this run
    nlohmann::json state;  // the --dump-state summary; null when none was written
};

// Runs bowfront headless on `dataDir` with `args`, at most `limit`, dumping its state at exit
// (to state.json in that folder unless `args` name another file).
inline GameRun RunGame(const std::filesystem::path& dataDir, std::vector<std::string> args,
                       std::chrono::seconds limit = std::chrono::seconds(240)) {
    GameRun run;
    const std::filesystem::path out = dataDir / "output.txt", state = dataDir / "state.json";
    std::filesystem::remove(state);
    if (std::find(args.begin(), args.end(), "--dump-state") == args.end())
        args.insert(args.begin(), {"--dump-state", state.string()});
    args.insert(args.begin(), {BF_BOWFRONT_EXE, "--headless", "--dt", "0.0166667", "--data-dir", dataDir.string()});
    const pid_t child = fork();
    if (child == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < end) {
        if (waitpid(child, &status, WNOHANG) == child) ended = true;
        else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    } else {
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
    run.output = ReadFileText(out);
    run.log = ReadFileText(dataDir / "bowfront.log");
    const std::string dump = ReadFileText(state);
    if (!dump.empty()) run.state = nlohmann::json::parse(dump, nullptr, false);
    return run;
}

}  // namespace bf::test
