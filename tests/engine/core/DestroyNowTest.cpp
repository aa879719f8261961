// DestroyNow called by an object from inside its own hook, routine or event callback: the object
// is gone for every lookup and handle at once, and the hook can still finish in its own memory.
#include <gtest/gtest.h>

#include <functional>

#include "World.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace bf {
namespace {

// What the destroyer saw right after DestroyNow returned, still inside its own call.
struct Seen {
    // Filled in by the destroyer and read by the test body; kept outside the object because the
    // object's memory is gone before the last checks.
    bool called = false;
    bool refNull = false;
    bool handleDead = false;
    bool childHandleDead = false;
    bool notFound = false;
    bool parentLetGo = false;
    bool componentGone = false;
    int destroyedHooks = 0;
    std::string name;
};

// Reaches Go through Update, a routine or an event, as `from` says; Go then destroys `target` and
// records what it can still see from inside that call.
struct SelfDestroyer : Behaviour {
    enum class Target { Object, Itself };
    enum class From { Update, Routine, Event };
    Target target = Target::Object;
    From from = From::Update;
    Seen* seen = nullptr;
    Event<>* ping = nullptr;
    int calls = 0;

    void OnCreate() override {
        if (from == From::Routine) StartRoutine(Later());
        if (from == From::Event) ping->Subscribe(this, &SelfDestroyer::Go);
    }
    void Update() override {
        if (from == From::Update) Go();
    }
    // Counted rather than flagged, so that a second OnDestroy would show.
    void OnDestroy() override { ++seen->destroyedHooks; }
    Coroutine Later() {
        // Puts the destruction in a resumed coroutine rather than in the OnCreate call that
        // started it.
        co_await NextFrame{};
        Go();
        ++calls;  // the routine's own frame and its behaviour's memory are still there
    }
    // The scene, parent, handles and refs are fetched before the destroy call, because the links
    // between the objects are expected to be cut once it returns. `called` keeps a later Update
    // from destroying a second time.
    void Go() {
        if (seen->called) return;
        Scene& scene = Owner().GetScene();
        Ref<SceneObject> self = &Owner();
        Ref<SelfDestroyer> me = this;
        const Handle child = GetTransform().ChildCount() ? GetTransform().Child(0)->Owner().GetHandle() : Handle{};
        Transform* parent = GetTransform().Parent();
        const Handle mine = GetHandle();
        if (target == Target::Object) DestroyNow(Owner());
        else DestroyNow(*this);
        // Writes to the destroyed behaviour on purpose: its memory has to last until this call has
        // returned.
        ++calls;
        seen->called = true;
        seen->name = Name();
        seen->handleDead = !Object::IsAlive(mine) && !me;
        if (target == Target::Object) {
            seen->refNull = !self;
            seen->childHandleDead = !Object::IsAlive(child);
            seen->notFound = scene.Find("doomed") == nullptr && scene.Find("doomed child") == nullptr;
            // The doomed object is the parent's sole child, so letting go leaves a count of 0.
            seen->parentLetGo = parent && parent->ChildCount() == 0;
        } else {
            // Here the object outlives its component, so its owner can still be asked.
            seen->componentGone = Owner().GetComponent<SelfDestroyer>() == nullptr;
        }
    }
};

struct DestroyCase {
    const char* name;
    SelfDestroyer::Target target;
    SelfDestroyer::From from;
};

class DestroyNowFromOwnHook : public testing::TestWithParam<DestroyCase> {};

TEST_P(DestroyNowFromOwnHook, IsGoneAtOnceAndTheHookFinishesSafely) {
    const DestroyCase& c = GetParam();
    test::World world;
    Seen seen;
    Event<> ping;
    SceneObject& parent = world.Create("parent");
    // Built between BeginConstruction and EndConstruction so that the fields set below are in
    // place before OnCreate reads `from` and `ping`.
    SceneObject& doomed = world.GetScene().BeginConstruction("doomed", &parent.GetTransform());
    world.GetScene().BeginConstruction("doomed child", &doomed.GetTransform());
    auto& d = doomed.AddComponent<SelfDestroyer>();
    d.target = c.target;
    d.from = c.from;
    d.seen = &seen;
    d.ping = &ping;
    world.GetScene().EndConstruction(doomed);
    Ref<SelfDestroyer> outside = &d;
    Ref<SceneObject> outsideObject = &doomed;

    // The routine needs the second frame: it starts in OnCreate and yields once at NextFrame. The
    // event case destroys nothing in these frames and is fired by hand below.
    world.Step(2);
    if (c.from == SelfDestroyer::From::Event) ping.Invoke();
    ASSERT_TRUE(seen.called);
    EXPECT_TRUE(seen.handleDead);
    EXPECT_EQ(seen.destroyedHooks, 1);
    EXPECT_FALSE(outside);
    if (c.target == SelfDestroyer::Target::Object) {
        EXPECT_EQ(seen.name, "doomed");
        EXPECT_TRUE(seen.refNull);
        EXPECT_TRUE(seen.childHandleDead);
        EXPECT_TRUE(seen.notFound);
        EXPECT_TRUE(seen.parentLetGo);
        EXPECT_FALSE(outsideObject);
    } else {
        EXPECT_TRUE(seen.componentGone);
        EXPECT_TRUE(outsideObject);
    }
    // The memory goes at the end of the frame; nothing calls it again.
    world.Step(3);
    // Fires again after the memory is gone: a subscription left behind would reach a freed
    // behaviour.
    if (c.from == SelfDestroyer::From::Event) ping.Invoke();
    EXPECT_EQ(seen.destroyedHooks, 1);
    EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{});
}

// The last argument turns the case's name into the test's suffix, so names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, DestroyNowFromOwnHook,
    testing::Values(DestroyCase{"ObjectFromUpdate", SelfDestroyer::Target::Object, SelfDestroyer::From::Update},
                    DestroyCase{"ItselfFromUpdate", SelfDestroyer::Target::Itself, SelfDestroyer::From::Update},
                    DestroyCase{"ObjectFromRoutine", SelfDestroyer::Target::Object, SelfDestroyer::From::Routine},
                    DestroyCase{"ItselfFromRoutine", SelfDestroyer::Target::Itself, SelfDestroyer::From::Routine},
                    DestroyCase{"ObjectFromEvent", SelfDestroyer::Target::Object, SelfDestroyer::From::Event}),
    [](const testing::TestParamInfo<DestroyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bf
