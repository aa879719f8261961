/*
 * Pins down how SmartInvoke runs delayed and conditional calls. Invoke stores an action with a
 * delay and an optional tag, and a pass made each frame runs those that are due. ResumeInvoke runs
 * a tag's calls at once, CancelInvoke keeps them from firing by time, and WhenTrue waits for a
 * condition instead of a delay. The object that holds the calls belongs to the scene, is made on
 * first use, and takes its waiting calls with it when the scene ends.
 */
#include "game/core/SmartInvoke.h"

#include <gtest/gtest.h>

#include "GameWorld.h"
#include "engine/core/Time.h"

namespace bf {
namespace {

using Lines = std::vector<std::string>;

TEST(SmartInvoke, DelayFollowsTheChosenClock) {
    struct Row {
        bool scaled;
        float timeScale;
        double expected;  // real seconds until it fires; < 0: never within 3 s
    };
    // The delay is 1 s in each row. On the scaled clock a time scale of 0.5 stretches it to 2 real
    // seconds and 0 stops it for good; on the unscaled clock it stays at 1.
    for (Row row : {Row{true, 1, 1.0}, Row{true, 0.5f, 2.0}, Row{true, 0, -1}, Row{false, 0, 1.0}, Row{false, 0.5f, 1.0}}) {
        test::World world(test::GameOptions({.frameTime = 0.01f}));
        Time::timeScale = row.timeScale;
        double firedAt = -1;
        SmartInvoke::Invoke([&] { firedAt = Time::unscaledTime; }, 1, "", row.scaled);
        world.StepSeconds(3);
        if (row.expected < 0) EXPECT_LT(firedAt, 0) << "scale " << row.timeScale;
        else EXPECT_NEAR(firedAt, row.expected, 0.025) << "scaled " << row.scaled << " scale " << row.timeScale;
    }
}

TEST(SmartInvoke, ResumeRunsATagsCallsInSchedulingOrderOnce) {
    test::World world(test::GameOptions());
    Lines ran;
    // Scheduled first but due last, so the order of scheduling and the order of delays differ and
    // the test can tell which one resuming follows.
    SmartInvoke::Invoke([&] { ran.push_back("two"); }, 2, "t");
    SmartInvoke::Invoke([&] { ran.push_back("one"); }, 1, "t");
    SmartInvoke::Invoke([&] { ran.push_back("other"); }, 1, "u");
    EXPECT_TRUE(SmartInvoke::ResumeInvoke("t"));
    EXPECT_EQ(ran, (Lines{"two", "one"}));
    // The calls were used up by the first resume, so nothing is left under this tag and the result
    // is false.
    EXPECT_FALSE(SmartInvoke::ResumeInvoke("t"));
    world.StepSeconds(3);
    EXPECT_EQ(ran, (Lines{"two", "one", "other"}));  // resumed calls never fire again by time
}

TEST(SmartInvoke, CallsFireInTheOrderOfTheirDelays) {
    test::World world(test::GameOptions());
    Lines ran;
    SmartInvoke::Invoke([&] { ran.push_back("two"); }, 2, "t");
    SmartInvoke::Invoke([&] { ran.push_back("one"); }, 1, "t");
    world.StepSeconds(2.5);
    EXPECT_EQ(ran, (Lines{"one", "two"}));
}

TEST(SmartInvoke, CancelledCallIsStillResumable) {
    test::World world(test::GameOptions());
    int runs = 0;
    SmartInvoke::Invoke([&] { ++runs; }, 0.1f, "x");
    // Cancelling stops the clock for the call but doesn't discard it: its tag can still run it
    // later.
    SmartInvoke::CancelInvoke("x");
    world.StepSeconds(0.5);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(SmartInvoke::ResumeInvoke("x"));
    EXPECT_EQ(runs, 1);
}

TEST(SmartInvoke, CallScheduledByAnActionWaitsForTheNextPass) {
    test::World world(test::GameOptions());
    Lines ran;
    world.Step(1);  // the instance exists and runs its pass each frame
    SmartInvoke::Invoke(
        [&] {
            ran.push_back("first");
            // Even with no delay, a call added while a pass is running waits for the following
            // frame. An action that schedules itself again therefore can't hold up the frame
            // forever.
            SmartInvoke::Invoke([&] { ran.push_back("second"); }, 0);
        },
        0);
    EXPECT_TRUE(ran.empty());  // never inside Invoke
    world.Step(1);
    EXPECT_EQ(ran, Lines{"first"});
    world.Step(1);
    EXPECT_EQ(ran, (Lines{"first", "second"}));
}

TEST(SmartInvoke, WhenTrueRunsAtOnceOrOnTheFirstFrameItHolds) {
    test::World world(test::GameOptions());
    int immediate = 0, later = 0;
    bool flag = false;
    // The condition already holds, so the action runs inside this call, before any frame has
    // passed.
    SmartInvoke::WhenTrue([] { return true; }, [&] { ++immediate; });
    EXPECT_EQ(immediate, 1);
    SmartInvoke::WhenTrue([&] { return flag; }, [&] { ++later; });
    world.Step(3);
    EXPECT_EQ(later, 0);
    flag = true;
    // The second step would show an action that ran again because its condition still held.
    world.Step(2);
    EXPECT_EQ(later, 1);
}

TEST(SmartInvoke, SceneWithoutOneGetsOneOnFirstUse) {
    test::World world(test::GameOptions());
    EXPECT_EQ(FindFirst<SmartInvoke>(), nullptr);
    SmartInvoke::Invoke([] {}, 1);
    ASSERT_NE(FindFirst<SmartInvoke>(), nullptr);
    EXPECT_EQ(SmartInvoke::Instance()->PendingCount(), 1u);
}

TEST(SmartInvoke, CallsFromADyingSceneAreDropped) {
    test::World world(test::GameOptions());
    SmartInvoke::Invoke([] {}, 1);
    SmartInvoke* dying = SmartInvoke::Instance();
    ASSERT_NE(dying, nullptr);
    // Schedules a call while the scene is being torn down. The counter belongs to the test, so it
    // can be read after the component is gone.
    struct Late : Behaviour {
        int* runs;
        void OnDestroy() override { SmartInvoke::Invoke([this] { ++*runs; }, 0); }
    };
    int runs = 0;
    // Torn down after the instance: its call must not revive a dying instance.
    world.Create("late").AddComponent<Late>().runs = &runs;
    world.GetEngine().NewEmptyScene("Next");
    EXPECT_EQ(FindFirst<SmartInvoke>(), nullptr);
    // Gives a call that had wrongly survived the change of scene time to run.
    world.Step(3);
    EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace bf
