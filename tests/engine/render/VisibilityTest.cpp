/*
 * Moves objects in and out of the camera's view and, after stepping the world, checks what
 * IsVisible says and which changes the listeners heard. The fixture sets up a render system and a
 * game camera; a test adds a box or a skinned column, moves it, and compares the history its
 * listener kept. A change to the scene shows in the visibility after the next step, so a Step
 * stands between the two. The whole suite runs in both render modes.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/Scene.h"

namespace bf {
namespace {

class VisibilityProbe : public Behaviour {
public:
    std::vector<bool> calls;
    bool deactivateWhenHidden = false;
    void OnVisibilityChanged(bool visible) override {
        calls.push_back(visible);
        // Changes the scene from inside the notification, so the code that reports visibility must
        // cope with objects going inactive meanwhile.
        if (!visible && deactivateWhenHidden) Owner().SetActive(false);
    }
};

class Visibility : public ::testing::TestWithParam<RenderMode> {
protected:
    void SetUp() override {
        auto system = RenderSystem::Create(GetParam(), 320, 180);
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so render stays null
        // and no camera is added.
        if (!system) GTEST_SKIP() << "no GL context here";
        render = &world.GetEngine().AddSystem(std::move(system));
        test::AddGameCamera(world);
    }
    test::World world;
    RenderSystem* render = nullptr;
};

TEST_P(Visibility, LeavingTheViewIsReportedOnce) {
    MeshRenderer& box = test::AddBox(world, {0, 1, 0}, Material::Create(Color::red));
    auto& probe = box.Owner().AddComponent<VisibilityProbe>();
    world.Step();
    EXPECT_TRUE(box.IsVisible());
    EXPECT_EQ(probe.calls, std::vector<bool>{true});

    box.GetTransform().SetPosition({0, 1, 200});  // far off to the right
    world.Step();
    EXPECT_FALSE(box.IsVisible());
    world.Step(3);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, false}));

    // From one hidden place to another: the history checked below gains no second false.
    box.GetTransform().SetPosition({30, 1, 0});  // behind the camera
    world.Step();
    EXPECT_FALSE(box.IsVisible());
    box.GetTransform().SetPosition({0, 1, 0});
    world.Step();
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, false, true}));
}

TEST_P(Visibility, DisabledRenderersCulledLayersAndDisabledBehaviours) {
    MeshRenderer& box = test::AddBox(world, {0, 1, 0}, nullptr);
    auto& probe = box.Owner().AddComponent<VisibilityProbe>();
    world.Step();
    ASSERT_TRUE(box.IsVisible());
    // Disabling the renderer hides the box, yet the history at the end holds no false for it, just
    // the two times it came into view.
    box.SetEnabled(false);
    world.Step();
    EXPECT_FALSE(box.IsVisible());
    box.SetEnabled(true);
    world.Step();
    EXPECT_TRUE(box.IsVisible());

    probe.SetEnabled(false);
    // Clears bit 5 alone, so the camera skips layer 5 and keeps the others.
    Camera::Main()->cullingMask = ~(1u << 5);
    box.Owner().SetLayer(5);
    world.Step();
    EXPECT_FALSE(box.IsVisible());
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, true}));  // the disabled probe heard nothing
}

TEST_P(Visibility, HidingCallbackMayDeactivateObjects) {
    // Pooled effects return themselves when they leave the screen.
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 4; ++i) {
        boxes.push_back(&test::AddBox(world, {0, 1, float(i)}, nullptr));
        boxes.back()->Owner().AddComponent<VisibilityProbe>().deactivateWhenHidden = true;
    }
    world.Step();
    // All four leave in the same step, so objects are deactivated while others still wait for
    // their own report.
    for (MeshRenderer* b : boxes) b->GetTransform().SetPosition({0, -500, 0});
    world.Step();
    for (MeshRenderer* b : boxes) {
        EXPECT_FALSE(b->Owner().ActiveSelf());
        EXPECT_EQ(b->Owner().GetComponent<VisibilityProbe>()->calls, (std::vector<bool>{true, false}));
    }
    world.Step();
}

TEST_P(Visibility, SkinnedBodyIsSeenWhereItsBonesAre) {
    test::SkinnedColumn c = test::AddSkinnedColumn(world, {0, 0, 0}, nullptr);
    world.Step();
    EXPECT_TRUE(c.renderer->IsVisible());
    // The animator moves the hips far away; the renderer's own object stays in view.
    c.bones[0]->SetPosition({0, 0, 300});
    world.Step();
    EXPECT_FALSE(c.renderer->IsVisible());
    const Bounds b = c.renderer->Bounds();
    // The bounds moved with the bones and kept their height; a box stretched from the origin to
    // the bones would be centred near 150.
    EXPECT_NEAR(b.center.z, 300, 0.01);
    EXPECT_NEAR(b.Size().y, 2, 0.01);
}

// A behaviour on the character's root that watches its skinned body.
class BodyWatcher : public Behaviour {
public:
    Ref<Renderer> body;
    std::vector<bool> heard;
    void OnEnable() override {
        // Subscribing happens on enabling, so body must be set before that; with no body nothing
        // is subscribed.
        if (body) body->VisibilityChanged.Subscribe(this, &BodyWatcher::OnBodyVisibility);
    }
    void OnDisable() override {
        if (body) body->VisibilityChanged.Unsubscribe(this, &BodyWatcher::OnBodyVisibility);
    }
    void OnBodyVisibility(bool visible) { heard.push_back(visible); }
};

TEST_P(Visibility, RootHearsItsBodyLeaveAndEnterTheView) {
    test::SkinnedColumn c = test::AddSkinnedColumn(world, {0, 0, 0}, nullptr);
    // Inactive while the watcher is added, so that its OnEnable runs with body already set.
    c.root->SetActive(false);
    BodyWatcher& watcher = c.root->AddComponent<BodyWatcher>();
    watcher.body = c.renderer;
    c.root->SetActive(true);
    world.Step();
    c.bones[0]->SetPosition({0, 0, 300});
    world.Step(2);
    c.bones[0]->SetPosition({0, 0, 0});
    world.Step();
    EXPECT_EQ(watcher.heard, (std::vector<bool>{true, false, true}));

    // Unsubscribed while disabled; a destroyed listener is dropped and the body goes on.
    watcher.SetEnabled(false);
    c.bones[0]->SetPosition({0, 0, 300});
    world.Step();
    EXPECT_EQ(watcher.heard.size(), 3u);
    // Enabling subscribes again, so the watcher is destroyed while the body still has it as a
    // listener.
    watcher.SetEnabled(true);
    DestroyNow(&watcher);
    c.bones[0]->SetPosition({0, 0, 0});
    world.Step();
    EXPECT_TRUE(c.renderer->IsVisible());
}

TEST_P(Visibility, KeptObjectsStayTrackedInTheNextScene) {
    MeshRenderer& box = test::AddBox(world, {0, 1, 0}, nullptr);
    box.Owner().KeepAcrossScenes();
    world.Step();
    world.GetEngine().NewEmptyScene("Next");
    // The first camera was not marked to be kept, so the new scene gets its own.
    test::AddGameCamera(world);
    world.Step();
    EXPECT_TRUE(box.IsVisible());
    box.GetTransform().SetPosition({0, 1, 500});
    world.Step();
    EXPECT_FALSE(box.IsVisible());
}

INSTANTIATE_TEST_SUITE_P(Modes, Visibility, ::testing::Values(RenderMode::Headless, RenderMode::Offscreen),
                         [](const auto& info) { return info.param == RenderMode::Headless ? "Headless" : "Offscreen"; });

}  // namespace
}  // namespace bf
