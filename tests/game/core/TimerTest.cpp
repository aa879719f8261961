/*
 * Checks that a timer whose reset event starts the same timer again is cut off with a single
 * logged error.
 */
#include "game/core/Timer.h"

#include <gtest/gtest.h>

#include "GameWorld.h"

namespace bf {
namespace {

TEST(Timer, ResetEventRestartingItsOwnTimerIsStoppedWithOneError) {
    test::World world(test::GameOptions());
    auto& o = world.Create("fuse");
    Timer* timer = &o.AddComponent<Timer>();
    timer->notCreatedFromPoolManager = true;
    // Starting the timer raises OnReset, which starts it again, so the calls nest until the depth
    // limit.
    ASSERT_TRUE(timer->OnReset.Add(timer, "Timer.OnTakeFromPool"));
    world.Step();
    EXPECT_EQ(world.Log().Errors(),
              std::vector<std::string>{"actions call each other more than 16 deep (the innermost list starts with "
                                       "Timer.OnTakeFromPool); stopped there"});
    world.Step(120);
    EXPECT_EQ(world.Log().Errors().size(), 1u);
}

}  // namespace
}  // namespace bf
