/*
 * Adds one behaviour to a fresh world and checks that three steps update it three times.
 */
#include <gtest/gtest.h>

#include "World.h"

namespace bf {
namespace {
struct Counter : Behaviour {
    int updates = 0;
    void Update() override { ++updates; }
};
}  // namespace

TEST(Smoke, UpdatesRun) {
    test::World world;
    auto& c = world.Create("a").AddComponent<Counter>();
    world.Step(3);
    EXPECT_EQ(c.updates, 3);
}
}  // namespace bf
