/*
 * Checks in which order and in which frame a behaviour's hooks run, and how objects are found,
 * moved and destroyed. The ordering tests attach probes that write their hook calls as
 * "object.Hook" lines to a Journal, step the world by whole frames and compare the lines. OnCreate
 * and OnEnable already run while a component is being added to an active object, so whatever they
 * need must be set up beforehand. Later tests turn to handles, lookups, transforms and behaviours
 * that remove themselves.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Probe.h"
#include "World.h"
#include "engine/core/Ref.h"

namespace bf {
namespace {

using test::Journal;
using test::Probe;
using Lines = std::vector<std::string>;

// Passes the journal through a static, because the first hooks already run inside AddComponent on
// an active object, before the caller has the returned reference. Clearing it afterwards keeps
// later probes from writing to this journal.
Probe& AddProbe(SceneObject& o, Journal& j) {
    Probe::nextJournal = &j;
    auto& p = o.AddComponent<Probe>();
    Probe::nextJournal = nullptr;
    return p;
}

// Spawns an object with a probe from inside its own Update, once.
struct Spawner : Behaviour {
    Journal* journal = nullptr;
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        AddProbe(Owner().GetScene().CreateObject("spawned"), *journal);
    }
};

// One table row: `act` drives a fresh world, and `expected` is the whole journal afterwards, so an
// extra hook call fails as surely as a missing one.
struct Case {
    const char* name;
    std::function<void(test::World&, Journal&)> act;
    Lines expected;
};

class LifecycleOrder : public testing::TestWithParam<Case> {};

TEST_P(LifecycleOrder, HooksRunInOrder) {
    Journal j;
    test::World world;
    GetParam().act(world, j);
    // Compared while the world is still alive, so hooks run by its teardown don't count.
    EXPECT_EQ(j.lines, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleOrder,
    testing::Values(
        Case{"CreatedInScene",
             [](test::World& w, Journal& j) {
                 AddProbe(w.Create("a"), j);
                 w.Step(1);
             },
             {"a.OnCreate", "a.OnEnable", "a.OnStart", "a.Update", "a.AfterUpdate"}},
        Case{"CreatedDuringUpdateStartsNextFrame",
             [](test::World& w, Journal& j) {
                 w.Create("spawner").AddComponent<Spawner>().journal = &j;
                 // Frame 1 runs the spawner and gives the new object OnCreate and OnEnable; its
                 // OnStart and Update come in frame 2.
                 w.Step(2);
             },
             {"spawned.OnCreate", "spawned.OnEnable", "spawned.OnStart", "spawned.Update", "spawned.AfterUpdate"}},
        Case{"StartedNowStartsOnceAndAtOnce",
             [](test::World& w, Journal& j) {
                 auto& parent = w.Create("p");
                 AddProbe(parent, j);
                 AddProbe(w.Create("c", &parent.GetTransform()), j);
                 AddProbe(w.Create("other"), j);
                 j.Clear();
                 // Starts p and its child here; `other` isn't below p and waits for the frame. The
                 // later activation brings no second OnStart.
                 w.GetScene().StartNow(parent);
                 parent.SetActive(false);
                 j.lines.push_back("--");
                 w.Step(1);
                 parent.SetActive(true);
                 w.Step(1);
             },
             {"p.OnStart", "c.OnStart", "p.OnDisable", "c.OnDisable", "--", "other.OnStart", "other.Update",
              "other.AfterUpdate", "p.OnEnable", "c.OnEnable", "p.Update", "c.Update", "other.Update", "p.AfterUpdate",
              "c.AfterUpdate", "other.AfterUpdate"}},
        Case{"DeactivatedAndActivated",
             [](test::World& w, Journal& j) {
                 auto& o = w.Create("a");
                 AddProbe(o, j);
                 w.Step(1);
                 j.Clear();
                 o.SetActive(false);
                 w.Step(1);
                 o.SetActive(true);
                 w.Step(1);
             },
             {"a.OnDisable", "a.OnEnable", "a.Update", "a.AfterUpdate"}},
        Case{"DeactivatingParentCascades",
             [](test::World& w, Journal& j) {
                 auto& parent = w.Create("p");
                 auto& child = w.Create("c", &parent.GetTransform());
                 AddProbe(parent, j);
                 AddProbe(child, j);
                 j.Clear();
                 // The child's own active setting isn't touched, yet both get the hooks, parent
                 // first. No frame runs, so there's no OnStart.
                 parent.SetActive(false);
                 parent.SetActive(true);
             },
             {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}},
        Case{"CreatedInactiveWaitsForActivation",
             [](test::World& w, Journal& j) {
                 auto& o = w.Create("a");
                 // Inactive before the probe is added, so even OnCreate is held back until the
                 // activation after the marker.
                 o.SetActive(false);
                 AddProbe(o, j);
                 w.Step(1);
                 j.lines.push_back("--");
                 o.SetActive(true);
                 w.Step(1);
             },
             {"--", "a.OnCreate", "a.OnEnable", "a.OnStart", "a.Update", "a.AfterUpdate"}},
        Case{"DisabledBehaviourCreatedButNotEnabled",
             [](test::World& w, Journal& j) {
                 auto& o = w.Create("a");
                 o.SetActive(false);
                 auto& p = AddProbe(o, j);
                 // Has to be set while the object is still inactive: on an active one, OnCreate
                 // and OnEnable would have run inside AddComponent.
                 p.SetEnabled(false);
                 o.SetActive(true);
                 w.Step(1);
                 p.SetEnabled(true);
                 w.Step(1);
             },
             {"a.OnCreate", "a.OnEnable", "a.OnStart", "a.Update", "a.AfterUpdate"}},
        Case{"DestroyedAtEndOfFrame",
             [](test::World& w, Journal& j) {
                 auto& parent = w.Create("p");
                 auto& child = w.Create("c", &parent.GetTransform());
                 AddProbe(parent, j);
                 AddProbe(child, j);
                 w.Step(1);
                 j.Clear();
                 // This is a request: the tree lives through the next frame, AfterUpdate included.
                 // Then both OnDisable calls come before the first OnDestroy, parent before child
                 // each time.
                 Destroy(parent);
                 j.lines.push_back("--");
                 w.Step(1);
             },
             {"--", "p.Update", "c.Update", "p.AfterUpdate", "c.AfterUpdate", "p.OnDisable", "c.OnDisable",
              "p.OnDestroy", "c.OnDestroy"}},
        Case{"DestroyNowIsImmediate",
             [](test::World& w, Journal& j) {
                 auto& o = w.Create("a");
                 AddProbe(o, j);
                 j.Clear();
                 // Both hooks land before the marker, with no frame in between; the frame after it
                 // adds nothing.
                 DestroyNow(o);
                 j.lines.push_back("--");
                 w.Step(1);
             },
             {"a.OnDisable", "a.OnDestroy", "--"}},
        Case{"DestroyedComponentOnly",
             [](test::World& w, Journal& j) {
                 auto& o = w.Create("a");
                 auto& p = AddProbe(o, j);
                 w.Step(1);
                 j.Clear();
                 // Takes the component at the end of the frame, after a last Update, and leaves
                 // the object alone.
                 Destroy(p);
                 w.Step(1);
                 EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
                 EXPECT_FALSE(o.IsDestroyRequested());
             },
             {"a.Update", "a.AfterUpdate", "a.OnDisable", "a.OnDestroy"}},
        Case{"PauseReachesLiveBehaviours",
             [](test::World& w, Journal& j) {
                 AddProbe(w.Create("a"), j);
                 j.Clear();
                 w.GetEngine().SetPaused(true);
                 w.GetEngine().SetPaused(false);
             },
             {"a.OnPause(true)", "a.OnPause(false)"}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Lower values run earlier: -10 puts this ahead of the plain probes although it's created between
// them.
struct Ordered : Probe {
    static constexpr int executionOrder = -10;
};

TEST(Lifecycle, ExecutionOrderThenCreationOrder) {
    Journal j;
    test::World world;
    AddProbe(world.Create("first"), j);
    Probe::nextJournal = &j;
    world.Create("early").AddComponent<Ordered>();
    Probe::nextJournal = nullptr;
    AddProbe(world.Create("second"), j);
    // The first frame takes up the OnStart calls; clearing afterwards leaves one frame of pure
    // updates. The order applies per hook, so all three Updates precede the first AfterUpdate.
    world.Step(1);
    j.Clear();
    world.Step(1);
    EXPECT_EQ(j.lines, (Lines{"early.Update", "first.Update", "second.Update", "early.AfterUpdate",
                              "first.AfterUpdate", "second.AfterUpdate"}));
}

struct OnlyUpdate : Behaviour {
    void Update() override {}
};

TEST(Lifecycle, OnlyOverriddenHooksAreListed) {
    // `hooks` is a bit mask of the hooks a type overrides; an empty override counts as well.
    EXPECT_EQ(TypeOf<OnlyUpdate>().hooks, uint32_t{kHookUpdate});
    // Masked to four bits, so other hooks that Probe overrides don't affect the check.
    EXPECT_EQ(TypeOf<Probe>().hooks & (kHookUpdate | kHookFixedStep | kHookAfterUpdate | kHookOnStart),
              uint32_t{kHookUpdate | kHookFixedStep | kHookAfterUpdate | kHookOnStart});
    EXPECT_EQ(TypeOf<OnlyUpdate>().name, "OnlyUpdate");
}

struct Thrower : Behaviour {
    int updates = 0;
    void Update() override {
        // Counted before the throw, so two frames must give 2: a failing behaviour isn't switched
        // off.
        ++updates;
        throw std::runtime_error("boom");
    }
};

TEST(Lifecycle, ExceptionFromHookIsLoggedAndFrameGoesOn) {
    Journal j;
    test::World world;
    auto& t = world.Create("bad").AddComponent<Thrower>();
    AddProbe(world.Create("good"), j);
    world.Step(2);
    EXPECT_EQ(t.updates, 2);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "good.Update"), 2);
    ASSERT_EQ(world.Log().Errors().size(), 2u);
    EXPECT_EQ(world.Log().Errors()[0], "Thrower.Update on 'bad' failed: boom");
}

TEST(Objects, RefReadsNullAfterDestruction) {
    test::World world;
    auto& o = world.Create("a");
    auto& p = o.AddComponent<Probe>();
    Ref<SceneObject> objectRef(&o);
    Ref<Probe> probeRef(&p);
    // A ref to a base type has to go null along with the one it was made from.
    Ref<Behaviour> baseRef = probeRef;
    Destroy(o);
    EXPECT_TRUE(objectRef);  // still there until the end of the frame
    world.Step(1);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(baseRef);
    // A new object in the same slot does not revive the old handle.
    world.Create("b").AddComponent<Probe>();
    EXPECT_EQ(probeRef.Get(), nullptr);
}

// Not derived from Behaviour, so finding it shows that lookups accept an unrelated interface too.
struct IMarker {
    virtual ~IMarker() = default;
    virtual int Mark() const = 0;
};
struct Marked : Behaviour, IMarker {
    int value = 0;
    int Mark() const override { return value; }
};

TEST(Objects, LookupsInHierarchyAndScene) {
    test::World world;
    auto& root = world.Create("root");
    auto& mid = world.Create("mid", &root.GetTransform());
    auto& leaf = world.Create("leaf", &mid.GetTransform());
    root.AddComponent<Marked>().value = 1;
    auto& hidden = leaf.AddComponent<Marked>();
    hidden.value = 3;
    mid.SetTag("Player");
    leaf.SetActive(false);

    auto& probe = mid.AddComponent<Probe>();
    EXPECT_EQ(probe.FindInParents<IMarker>()->Mark(), 1);
    // The one marker below mid is on the inactive leaf: 0 without inactive objects, 1 with them.
    EXPECT_EQ(probe.FindAllInChildren<IMarker>(false).size(), 0u);
    EXPECT_EQ(probe.FindAllInChildren<IMarker>(true).size(), 1u);
    // The search includes the starting object, so root's own marker with value 1 is found.
    EXPECT_EQ(root.FindInChildren<Marked>()->value, 1);
    EXPECT_EQ(FindAll<Marked>().size(), 1u);
    EXPECT_EQ(FindAll<Marked>(true).size(), 2u);
    EXPECT_EQ(FindFirst<IMarker>()->Mark(), 1);
    EXPECT_EQ(FindWithTag("Player"), &mid);
    EXPECT_EQ(world.GetScene().RootObjects(), std::vector<SceneObject*>{&root});
    // The path is relative to root, whose own name is left out, and an inactive object is still
    // found.
    EXPECT_EQ(root.GetTransform().Find("mid/leaf"), &leaf.GetTransform());
}

TEST(Objects, RotateInSelfAndWorldSpace) {
    test::World world;
    auto& parent = world.Create("p");
    auto& child = world.Create("c", &parent.GetTransform());
    parent.GetTransform().SetRotation(Euler(0, 90, 0));  // +z now points along world +x
    child.GetTransform().Rotate(Vector3(0, 0, 0));
    child.GetTransform().Rotate(Vector3(90, 0, 0), Space::Self);  // pitch about its own x
    const Vector3 selfForward = child.GetTransform().Forward();
    EXPECT_NEAR(selfForward.y, -1.0f, 1e-5f);
    // Undoes the pitch, so that the world-space turn starts from the parent's yaw alone.
    child.GetTransform().SetLocalRotation(QuaternionIdentity);
    child.GetTransform().Rotate(Vector3(90, 0, 0), Space::World);  // about world x: forward (+x) stays
    const Vector3 worldForward = child.GetTransform().Forward();
    EXPECT_NEAR(worldForward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(child.GetTransform().Up().z, 1.0f, 1e-5f);
}

TEST(Objects, SetParentKeepsWorldPose) {
    test::World world;
    auto& parent = world.Create("p");
    parent.GetTransform().SetPosition({1, 2, 3});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    auto& child = world.Create("c");
    child.GetTransform().SetPosition({5, 0, 0});
    // Keeping the world pose gives local x = (5 - 1) / 2 = 2, from the parent's position and
    // scale.
    child.GetTransform().SetParent(&parent.GetTransform(), true);
    const Vector3 p = child.GetTransform().Position();
    EXPECT_NEAR(p.x, 5, 1e-5f);
    EXPECT_NEAR(child.GetTransform().LocalPosition().x, 2, 1e-5f);
    // Without keeping the world pose, the local 2 is left as it is and becomes the world x.
    child.GetTransform().SetParent(nullptr, false);
    EXPECT_NEAR(child.GetTransform().Position().x, 2, 1e-5f);
}

}  // namespace
}  // namespace bf

namespace bf {
namespace {

// Looks around when created: what it finds shows which objects were already active.
struct Looker : Behaviour {
    size_t childrenSeen = 0;
    bool otherRootSeen = false;
    void OnCreate() override {
        // Inactive objects aren't counted by default, so a tree activated piece by piece, root
        // first, would give 0 here.
        childrenSeen = FindAllInChildren<test::Probe>().size();
        otherRootSeen = FindFirst<test::Probe>() != nullptr;
    }
};

TEST(Lifecycle, WholeTreesAreActiveBeforeAnyHookRuns) {
    test::World world;
    Scene& scene = world.GetScene();
    SceneObject& rootA = scene.BeginConstruction("a");
    auto& looker = rootA.AddComponent<Looker>();
    SceneObject& child = scene.BeginConstruction("child", &rootA.GetTransform());
    child.AddComponent<test::Probe>();
    SceneObject& rootB = scene.BeginConstruction("b");
    rootB.AddComponent<test::Probe>();
    SceneObject* roots[] = {&rootA, &rootB};
    // Both roots go in one call, so b is active when the hooks of `a` run, though `a` comes first.
    scene.EndConstruction(roots);
    EXPECT_EQ(looker.childrenSeen, 1u);
    EXPECT_TRUE(looker.otherRootSeen);
}

}  // namespace
}  // namespace bf

namespace bf {
namespace {

// Removes itself at once from its own OnCreate or OnEnable (a singleton's later copy does).
struct SelfRemover : Behaviour {
    // Copied by each new instance at construction, so it has to be set before AddComponent.
    static inline bool removeInEnable = false;
    bool inEnable = removeInEnable;
    void OnCreate() override {
        if (!inEnable) DestroyNow(this);
    }
    void OnEnable() override {
        if (inEnable) DestroyNow(this);
    }
};

TEST(Lifecycle, ABehaviourMayDestroyItselfAtOnceFromItsFirstHooks) {
    for (bool inEnable : {false, true}) {
        SelfRemover::removeInEnable = inEnable;
        test::Journal journal;  // outlives the world, whose teardown still writes to it
        test::World world;
        Scene& scene = world.GetScene();
        SceneObject& o = scene.BeginConstruction("holder");
        o.AddComponent<SelfRemover>();
        test::Probe::nextJournal = &journal;
        o.AddComponent<test::Probe>();
        test::Probe::nextJournal = nullptr;
        scene.EndConstruction(o);
        EXPECT_EQ(o.GetComponent<SelfRemover>(), nullptr);
        // The behaviour after it still gets its hooks.
        world.Step();
        EXPECT_EQ(journal.lines, (Lines{"holder.OnCreate", "holder.OnEnable", "holder.OnStart", "holder.Update", "holder.AfterUpdate"}));
        // Added to a live object, too.
        o.AddComponent<SelfRemover>();
        // AddComponent ran the hooks itself, so the behaviour is already gone when it returns.
        EXPECT_EQ(o.GetComponent<SelfRemover>(), nullptr);
    }
    // Static state outlives the test, so it's put back.
    SelfRemover::removeInEnable = false;
}

}  // namespace
}  // namespace bf
