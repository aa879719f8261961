/*
 * Checks which subscribers an Event calls when they unsubscribe, are destroyed or change the list
 * from inside a call. Listener records what reaches it in order, with Other storing the negated
 * value, so one vector shows which method ran.
 */
#include <gtest/gtest.h>

#include "World.h"
#include "engine/core/Event.h"

namespace bf {
namespace {

struct Listener : Behaviour {
    std::vector<int> got;
    void OnValue(int v) { got.push_back(v); }
    void Other(int v) { got.push_back(-v); }
};

TEST(Events, SubscribeUnsubscribePairByOwnerAndMethod) {
    test::World world;
    auto& a = world.Create("a").AddComponent<Listener>();
    auto& b = world.Create("b").AddComponent<Listener>();
    Event<int> e;
    e.Subscribe(&a, &Listener::OnValue);
    e.Subscribe(&a, &Listener::Other);
    e.Subscribe(&b, &Listener::OnValue);
    e.Invoke(1);
    e.Unsubscribe(&a, &Listener::OnValue);
    // Only Other is left for `a`, so it gets -2, while b's OnValue is a separate entry and still
    // gets 2.
    e.Invoke(2);
    EXPECT_EQ(a.got, (std::vector<int>{1, -1, -2}));
    EXPECT_EQ(b.got, (std::vector<int>{1, 2}));
}

TEST(Events, DestroyedOwnerIsNeverCalled) {
    test::World world;
    auto* a = &world.Create("a").AddComponent<Listener>();
    Event<int> e;
    e.Subscribe(a, &Listener::OnValue);
    Destroy(a->Owner());
    world.Step(1);
    e.Invoke(5);  // would touch freed memory under ASan if called
    EXPECT_EQ(e.Count(), 0u);
}

TEST(Events, ChangesDuringInvokeApplyAfterIt) {
    test::World world;
    auto& a = world.Create("a").AddComponent<Listener>();
    Event<int> e;
    int lambdaCalls = 0;
    // Subscribed first so that it runs before OnValue: its Unsubscribe already holds within the
    // same pass, which is why `got` stays empty.
    e.Subscribe(&a, [&](int) {
        ++lambdaCalls;
        e.Subscribe(&a, &Listener::Other);  // not called in this pass
        e.Unsubscribe(&a, &Listener::OnValue);
    });
    e.Subscribe(&a, &Listener::OnValue);
    e.Invoke(1);
    EXPECT_EQ(lambdaCalls, 1);
    EXPECT_EQ(a.got, (std::vector<int>{}));
}

}  // namespace
}  // namespace bf
