/*
 * Runs one busy scene through a warm-up and then a measured stretch of frames, and expects the
 * allocation counter to read zero at the end. The test is parameterised by render mode, so the
 * same scene goes down both the headless and the offscreen path. A frame lambda changes the scene
 * and steps the world. Counting is on only during the second loop of frames, so set-up and buffer
 * growth are left out.
 */
#include <gtest/gtest.h>

#include "alloc/AllocationCounter.h"

#include <cstdlib>
#include <new>

#include "RenderTestSupport.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/SpriteRenderer.h"

namespace bf {
namespace {

class QuadOverlay : public IRenderOverlay {
public:
    void DrawOverlay(OverlayCanvas& canvas) override {
        canvas.DrawQuad(nullptr, {10, 10}, {60, 40}, {0, 0}, {1, 1}, Color32{255, 255, 255, 200});
    }
};

class SteadyFrame : public ::testing::TestWithParam<RenderMode> {};

// Moving renderers, visibility changes, sprites, post-processing, an overlay and touches: once
// caches and buffers have grown, a frame allocates nothing.
TEST_P(SteadyFrame, AllocatesNothing) {
    test::World world;
    auto system = RenderSystem::Create(GetParam(), 320, 180);
    if (!system) GTEST_SKIP() << "no GL context here";
    RenderSystem& render = world.GetEngine().AddSystem(std::move(system));
    world.GetEngine().AddSystem(std::make_unique<InputSystem>());
    test::AddGameCamera(world);
    world.Create("Sun").AddComponent<Light>();
    world.Create("HealthPP").AddComponent<PostProcessVolume>().weight = 0.5f;
    auto material = Material::Create(Color::red);
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 20; ++i) boxes.push_back(&test::AddBox(world, {0, 1, float(i) - 10}, material, Vector3(0.5f)));
    test::SkinnedColumn c = test::AddSkinnedColumn(world, {0, 0, 2}, material);
    SpriteRenderer& sprite = world.Create("Sprite").AddComponent<SpriteRenderer>();
    sprite.sprite = Sprite::FromTexture(Texture::Solid(Color::white), 10);
    sprite.billboard = true;
    QuadOverlay overlay;
    render.AddOverlay(&overlay);

    auto frame = [&](int i) {
        const float t = float(i) * 0.1f;
        // Even frames put the boxes at z -10 to 9, odd ones at 20 to 39.
        for (size_t k = 0; k < boxes.size(); ++k)
            boxes[k]->GetTransform().SetPosition({0, 1, float(k) - 10 + (i % 2 ? 30.0f : 0.0f)});  // in and out of view
        c.bones[1]->SetLocalRotation(Euler(0, 0, 20 * std::sin(t)));
        Input::InjectTouchDown(0, {float(i), 5});
        Input::InjectTouchMove(0, {float(i) + 1, 6});
        world.Step();
    };
    // Eight frames show both box layouts four times each, so neither is new when counting starts.
    for (int i = 0; i < 8; ++i) frame(i);
    test::allocationCounting = true;
    for (int i = 8; i < 20; ++i) frame(i);
    // Counting stops before the assertion, so whatever the test framework allocates is not charged
    // to the frames.
    test::allocationCounting = false;
    EXPECT_EQ(test::allocationCount, 0);
    // The overlay was declared after the world and is destroyed before it, so the renderer must
    // let go of the pointer here.
    render.RemoveOverlay(&overlay);
}

INSTANTIATE_TEST_SUITE_P(Modes, SteadyFrame, ::testing::Values(RenderMode::Headless, RenderMode::Offscreen),
                         [](const auto& info) { return info.param == RenderMode::Headless ? "Headless" : "Offscreen"; });

}  // namespace
}  // namespace bf
