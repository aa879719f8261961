/*
 * Runs coroutines, delayed calls and fixed steps inside a small test world whose frames advance
 * only when a test steps it. Each test adds a behaviour to an object, starts something on it,
 * steps a known number of frames and reads back the counters or trace the behaviour kept. Starting
 * a routine already runs it up to its first wait, so the expected counts include one pass before
 * any step. Time scale and frame time are set per test, which makes the moment of each resume
 * computable.
 */
#include <gtest/gtest.h>

#include "World.h"

namespace bf {
namespace {

// Holds one coroutine for each kind of wait under test. They report through the public fields, so
// a test can see how far a routine got without holding on to it.
struct Waiter : Behaviour {
    // Stays negative until a timed wait ends, which lets a test tell "never resumed" from "resumed
    // at time 0".
    double resumedAt = -1;
    int steps = 0;
    std::vector<std::string> trace;

    Coroutine WaitGameSecond() {
        co_await Seconds(1);
        resumedAt = Time::unscaledTime;
    }
    Coroutine WaitRealSecond() {
        co_await RealSeconds(1);
        resumedAt = Time::unscaledTime;
    }
    Coroutine CountFrames() {
        // Has no end of its own: it counts one step at the start and one per frame until something
        // stops it.
        for (;;) {
            ++steps;
            co_await NextFrame{};
        }
    }
    Coroutine Inner() {
        trace.push_back("inner start");
        co_await NextFrame{};
        trace.push_back("inner end");
    }
    Coroutine Outer() {
        trace.push_back("outer start");
        co_await Inner();
        trace.push_back("outer end");
    }
    Coroutine Failing() {
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    }
    Coroutine WaitFlag(bool* flag) {
        // As a local, the lambda lives in the coroutine frame and so lasts through the whole wait.
        // The flag is read through a pointer, so the caller's variable has to outlive the wait.
        auto predicate = [flag] { return *flag; };
        co_await Until(predicate);
        trace.push_back("flag seen");
    }
};

TEST(Routines, GameTimeFollowsTimeScale) {
    struct Row {
        float scale;
        double expectedRealSeconds;  // < 0: never
    };
    // One game second takes 1 / scale real seconds: at 0.5 it ends after 2. At scale 0 game time
    // stands still and the wait never ends.
    for (Row row : {Row{1.0f, 1.0}, Row{0.5f, 2.0}, Row{0.0f, -1}}) {
        test::World world(test::World::Options{.frameTime = 0.01f});
        auto& w = world.Create("w").AddComponent<Waiter>();
        Time::timeScale = row.scale;
        w.StartRoutine(w.WaitGameSecond());
        // Three seconds exceed the longest finite wait in the table, which is 2.
        world.StepSeconds(3);
        if (row.expectedRealSeconds < 0) {
            EXPECT_LT(w.resumedAt, 0) << "scale " << row.scale;
        } else {
            // The resume can only fall on a frame, so the margin is one and a half frames of 0.01
            // s.
            EXPECT_NEAR(w.resumedAt, row.expectedRealSeconds, 0.015) << "scale " << row.scale;
        }
    }
}

TEST(Routines, RealTimeIgnoresTimeScale) {
    test::World world(test::World::Options{.frameTime = 0.01f});
    auto& w = world.Create("w").AddComponent<Waiter>();
    Time::timeScale = 0;
    w.StartRoutine(w.WaitRealSecond());
    world.StepSeconds(1.5);
    EXPECT_NEAR(w.resumedAt, 1.0, 0.015);
}

TEST(Routines, NestedRoutineIsAwaited) {
    test::World world;
    auto& w = world.Create("w").AddComponent<Waiter>();
    w.StartRoutine(w.Outer());
    // Both starts are traced before any step: awaiting Inner runs it at once, up to its own first
    // wait.
    EXPECT_EQ(w.trace, (std::vector<std::string>{"outer start", "inner start"}));
    // One frame is enough for both ends, because Outer goes on in the same frame in which Inner
    // finishes.
    world.Step(1);
    EXPECT_EQ(w.trace, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST(Routines, StoppedByDeactivationAndStopRoutine) {
    test::World world;
    auto& o = world.Create("w");
    auto& w = o.AddComponent<Waiter>();
    w.StartRoutine(w.CountFrames());
    EXPECT_EQ(w.steps, 1);
    world.Step(2);
    EXPECT_EQ(w.steps, 3);
    // Deactivating the object ends its routines for good. Activating it again does not revive
    // them, so steps stays at 3.
    o.SetActive(false);
    o.SetActive(true);
    world.Step(2);
    EXPECT_EQ(w.steps, 3);

    // The new routine counts 4 on starting and 5 after one frame; once stopped through its handle,
    // it adds nothing in the next two.
    RoutineHandle h = w.StartRoutine(w.CountFrames());
    world.Step(1);
    w.StopRoutine(h);
    world.Step(2);
    EXPECT_EQ(w.steps, 5);
}

TEST(Routines, DisablingTheBehaviourKeepsRoutinesRunning) {
    test::World world;
    auto& w = world.Create("w").AddComponent<Waiter>();
    w.StartRoutine(w.CountFrames());
    // Only deactivating the object stops routines. With just the behaviour disabled, the count
    // still goes from 1 to 3 over two frames.
    w.SetEnabled(false);
    world.Step(2);
    EXPECT_EQ(w.steps, 3);
}

TEST(Routines, ExceptionIsLoggedWithOwner) {
    test::World world;
    auto& w = world.Create("hero").AddComponent<Waiter>();
    w.StartRoutine(w.Failing());
    world.Step(2);
    ASSERT_EQ(world.Log().Errors().size(), 1u);
    EXPECT_EQ(world.Log().Errors()[0], "routine of Waiter on 'hero' failed: routine broke");
    // A routine that threw is also removed from the scene's list, so it is not resumed again.
    EXPECT_EQ(world.GetScene().Routines().Count(), 0u);
}

TEST(Routines, UntilWaitsForPredicate) {
    test::World world;
    auto& w = world.Create("w").AddComponent<Waiter>();
    bool flag = false;
    w.StartRoutine(w.WaitFlag(&flag));
    world.Step(3);
    EXPECT_TRUE(w.trace.empty());
    flag = true;
    world.Step(1);
    EXPECT_EQ(w.trace, std::vector<std::string>{"flag seen"});
}

TEST(Routines, InactiveObjectCannotStartRoutine) {
    test::World world;
    auto& o = world.Create("w");
    auto& w = o.AddComponent<Waiter>();
    o.SetActive(false);
    // The coroutine object is created before StartRoutine refuses it. Since steps stays 0,
    // creating it runs none of its body.
    EXPECT_FALSE(w.StartRoutine(w.CountFrames()));
    EXPECT_EQ(w.steps, 0);
}

struct Caller : Behaviour {
    int calls = 0;
    void Ping() { ++calls; }
};

TEST(DelayedCalls, CallLaterInGameTimeAndCancel) {
    test::World world(test::World::Options{.frameTime = 0.1f});
    auto& c = world.Create("c").AddComponent<Caller>();
    // With frames of 0.1 s, four steps reach 0.4 s and the fifth reaches 0.5 s, the first frame
    // past 0.45.
    c.CallLater(&Caller::Ping, 0.45f);
    world.Step(4);
    EXPECT_EQ(c.calls, 0);
    world.Step(1);
    EXPECT_EQ(c.calls, 1);
    c.CallLater(&Caller::Ping, 0.1f);
    c.CancelCallsLater();
    world.Step(3);
    EXPECT_EQ(c.calls, 1);
    c.CallLater(&Caller::Ping, 0.1f);
    Destroy(c);
    // Nothing is read from c here, as the component may no longer exist; the steps only have to
    // pass without calling into it.
    world.Step(3);  // destroyed owners are never called
}

struct Stepper : Behaviour {
    int fixed = 0;
    void FixedStep() override { ++fixed; }
};

TEST(Frame, FixedStepsFollowGameTime) {
    test::World world(test::World::Options{.frameTime = 0.05f});
    auto& s = world.Create("s").AddComponent<Stepper>();
    world.Step(1);  // starts; 0.05 s -> 2 steps (0.04), 0.01 carried
    world.Step(1);  // 0.06 -> 3 steps
    EXPECT_EQ(s.fixed, 5);
    Time::timeScale = 0;
    // Paused game time adds nothing to the carried remainder, so ten frames bring no fixed step,
    // while the unscaled delta keeps its value.
    world.Step(10);
    EXPECT_EQ(s.fixed, 5);
    EXPECT_EQ(Time::deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.05f);
}

}  // namespace
}  // namespace bf
