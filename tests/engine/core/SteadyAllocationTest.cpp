// What a mission does every few frames (a pulse on a gain, a pooled timer's call, an arrow
// sticking in a limb, a warning) must reuse what the first time made: once warmed up, a stretch
// of frames repeating them allocates nothing.
#include <gtest/gtest.h>

#include "alloc/AllocationCounter.h"

#include <array>

#include "World.h"
#include "engine/core/Log.h"

namespace bf {
namespace {

struct Busy : Behaviour {
    int pulses = 0;
    int calls = 0;

    Coroutine Grow() {
        co_await Seconds(0.05);
        co_await NextFrame{};
    }
    Coroutine Pulse() {
        co_await Grow();  // nested: a second frame
        ++pulses;
    }
    // A frame past the sizes kept from the start.
    Coroutine BigPulse() {
        std::array<float, 600> curve{};
        curve[0] = 1;
        co_await NextFrame{};
        pulses += curve[0] > 0 ? 1 : 0;
    }
    void Ring() { ++calls; }
};

// Runs `repeat` once a frame; frames after the first second are counted.
template <class F>
long AllocationsOfSteadyFrames(test::World& world, F&& repeat) {
    for (int i = 0; i < 60; ++i) {
        repeat();
        world.Step();
    }
    test::CountAllocations count;
    for (int i = 0; i < 120; ++i) {
        repeat();
        world.Step();
    }
    return count.Count();
}

TEST(SteadyAllocations, RoutinesRestartedEveryFrameReuseTheirFrames) {
    test::World world;
    auto& b = world.Create("bar").AddComponent<Busy>();
    EXPECT_EQ(AllocationsOfSteadyFrames(world, [&] { b.StartRoutine(b.Pulse()); }), 0);
    EXPECT_EQ(AllocationsOfSteadyFrames(world, [&] { b.StartRoutine(b.BigPulse()); }), 0);
    EXPECT_GT(b.pulses, 300);  // they did run to their ends
}

TEST(SteadyAllocations, CallsLaterScheduledEveryFrameNeedNoHeap) {
    test::World world;
    auto& b = world.Create("timer").AddComponent<Busy>();
    EXPECT_EQ(AllocationsOfSteadyFrames(world, [&] { b.CallLater(&Busy::Ring, 0.1f); }), 0);
    EXPECT_GT(b.calls, 150);
}

TEST(SteadyAllocations, ChildrenJoinAReservedParentWithoutAllocating) {
    test::World world;
    Transform& limb = world.Create("limb").GetTransform();
    limb.ReserveChildren(4);
    std::array<Transform*, 4> arrows{};
    for (auto& a : arrows) a = &world.Create("arrow").GetTransform();
    test::CountAllocations count;
    for (int round = 0; round < 3; ++round)
        for (Transform* a : arrows) a->SetParent(round % 2 == 0 ? &limb : nullptr);
    EXPECT_EQ(count.Count(), 0);
    EXPECT_EQ(limb.ChildCount(), 4);
}

TEST(SteadyAllocations, AWarningIsFormattedWithoutTheHeap) {
    LogWarning("warming the logger up: {}", 1);
    test::CountAllocations count;
    LogWarning("all {} sound voices are busy on '{}': the oldest sound is cut", 32, "ShieldBearer17");
    EXPECT_EQ(count.Count(), 0);
}

}  // namespace
}  // namespace bf
