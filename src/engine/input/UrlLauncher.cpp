#include "engine/input/UrlLauncher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace bf {

bool LaunchUrl(const std::string& url) {
    const char* opener = std::getenv("BF_URL_OPENER");
    if (!opener || !*opener) opener = "xdg-open";
    std::string program(opener), address(url);
    // Exactly two argv entries: the opener and the address, never a shell in between.
    std::vector<char*> argv{program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        LogWarning("OpenURL: cannot start {}: error {}", program, rc);
        return false;
    }
    // Reap the opener without blocking the frame.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace bf
