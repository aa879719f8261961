#pragma once
// Holds a window's frames to Application::targetFrameRate. Where vsync already waits for the
// display and the target is at least the display's rate, the swap paces and nothing is added
// (waiting as well would miss refreshes). Off-screen and headless runs step a fixed frame time
// and need no pacer.
#include <chrono>

namespace bf {

class Window;

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(const Window* window = nullptr);

    // Seconds one frame should take, or 0 when the pacer should not wait. targetFrameRate <= 0
    // means the display's rate (60 when the display does not tell).
    static double FrameInterval(int targetFrameRate, int displayRate, bool vsync);

    // Called once per frame after it is drawn: sleeps until the frame's time is up.
    void Wait();

private:
    const Window* window;
    Clock::time_point next{};
    bool started = false;
};

}  // namespace bf
