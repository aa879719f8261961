#include "engine/platform/QuitSignals.h"

#include <csignal>

namespace bf {
namespace {

volatile std::sig_atomic_t received = 0;

void OnSignal(int signal) { received = signal; }

}  // namespace

void QuitSignals::Install() {
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    // Blocking calls resume; the loop sees the request when the frame ends. The handler then
    // reverts to the default, so a second signal ends a game that hangs.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int QuitSignals::Received() { return received; }

int QuitSignals::ExitCode() { return received ? 128 + received : 0; }

void QuitSignals::Clear() { received = 0; }

}  // namespace bf
