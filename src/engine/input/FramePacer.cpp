#include "engine/input/FramePacer.h"

#include <thread>

#include "engine/input/Application.h"
#include "engine/platform/Window.h"

namespace bf {

FramePacer::FramePacer(const Window* w) : window(w) {}

double FramePacer::FrameInterval(int targetFrameRate, int displayRate, bool vsync) {
    const int display = displayRate > 0 ? displayRate : 60;
    if (targetFrameRate <= 0) return vsync ? 0.0 : 1.0 / display;
    if (vsync && targetFrameRate >= display) return 0.0;
    return 1.0 / targetFrameRate;
}

void FramePacer::Wait() {
    const bool vsync = window && window->VsyncOn();
    const int display = window ? window->RefreshRate() : 0;
    const double interval = FrameInterval(Application::targetFrameRate, display, vsync);
    const Clock::time_point now = Clock::now();
    if (interval <= 0) {
        started = false;
        return;
    }
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
    // Frames keep to a schedule; one that ran late starts it again instead of hurrying the next.
    next = started ? next + step : now;
    if (next < now || next - now > step) next = now;
    started = true;
    // Sleep most of the way (the system wakes us late by up to a millisecond or so), then yield.
    const auto margin = std::chrono::milliseconds(1);
    if (next - now > margin) std::this_thread::sleep_for(next - now - margin);
    while (Clock::now() < next) std::this_thread::yield();
}

}  // namespace bf
