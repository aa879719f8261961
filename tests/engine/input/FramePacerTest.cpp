#include "engine/input/FramePacer.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/input/Application.h"

namespace bf {
namespace {

TEST(FramePacer, IntervalFollowsTheTargetTheDisplayAndVsync) {
    struct Case {
        int target, display;
        bool vsync;
        double interval;
    };
    const Case cases[] = {
        {60, 60, false, 1.0 / 60},  // no vsync: the pacer alone holds 60
        {60, 60, true, 0},          // vsync already gives 60
        {60, 144, true, 1.0 / 60},  // a fast display: wait between refreshes
        {30, 60, true, 1.0 / 30},
        {120, 60, true, 0},         // asking for more than the display shows: vsync paces
        {-1, 75, true, 0},          // the display's rate
        {-1, 75, false, 1.0 / 75},
        {-1, 0, false, 1.0 / 60},   // a display that does not tell its rate
        {0, 0, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FramePacer::FrameInterval(c.target, c.display, c.vsync), c.interval)
            << c.target << " fps on " << c.display << " Hz, vsync " << c.vsync;
}

TEST(FramePacer, HoldsFramesToTheTargetAndDoesNotHurryAfterALateOne) {
    const int saved = Application::targetFrameRate;
    Application::targetFrameRate = 50;  // 20 ms; no window: no vsync, the display unknown
    FramePacer pacer;
    using Clock = FramePacer::Clock;
    pacer.Wait();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 10; ++i) pacer.Wait();
    const double tenFrames = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GE(tenFrames, 0.195);
    EXPECT_LT(tenFrames, 0.6);  // a loaded machine oversleeps, never by whole frames on average

    // A frame that took 60 ms is not followed by frames that rush to make up for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    pacer.Wait();
    const Clock::time_point afterLate = Clock::now();
    pacer.Wait();
    EXPECT_GE(std::chrono::duration<double>(Clock::now() - afterLate).count(), 0.018);
    Application::targetFrameRate = saved;
}

}  // namespace
}  // namespace bf
