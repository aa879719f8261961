#pragma once
// SIGINT and SIGTERM as a request to quit: the frame under way finishes and the game shuts down
// as when its window is closed (owners save, the store is committed). A second signal of the same
// kind ends the process at once, for a game that does not get to quit.
namespace bf {

class QuitSignals {
public:
    // Catches both signals from now on. Safe to call again.
    static void Install();
    // The signal that asked to quit, or 0.
    static int Received();
    // 128 + the signal, as shells report a process ended by one; 0 when none came.
    static int ExitCode();
    // Forgets a received signal (tests).
    static void Clear();
};

}  // namespace bf
