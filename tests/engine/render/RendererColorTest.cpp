/*
 * Checks that colour and emission set on single renderers reach the draw batches while the shared
 * material keeps its own values. A helper builds a frame from the world and hands back the first
 * camera's opaque batches, which the test sums up by colour and emission.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/RenderWorld.h"

namespace bf {
namespace {

// The opaque batches of the first camera.
std::vector<DrawBatch> OpaqueBatches(test::World& world, RenderFrame& frame) {
    FrameBuilder::Build(&RenderWorld::Of(world.GetScene()), FrameBuilder::Settings{}, frame);
    if (frame.cameras.empty()) return {};
    const CameraPass& pass = frame.cameras.front();
    // The pass holds index ranges into the frame's common batch list. The range is copied out, so
    // a later build into the same frame leaves a returned list intact.
    return {frame.batches.begin() + pass.opaqueBegin, frame.batches.begin() + pass.opaqueEnd};
}

TEST(RendererColor, OwnColourLeavesTheMaterialAloneAndMatchingOverridesStillBatch) {
    test::World world;
    test::AddGameCamera(world);
    auto shared = Material::Create(Color::red);
    MeshRenderer* boxes[4];
    for (int i = 0; i < 4; ++i) boxes[i] = &test::AddBox(world, {0, 1, float(i) * 1.5f - 2}, shared);
    boxes[1]->SetColor(Color::blue);
    boxes[2]->SetColor(Color::blue);
    boxes[3]->emission = 0.5f;
    world.Step();
    RenderFrame frame;
    std::vector<DrawBatch> batches = OpaqueBatches(world, frame);
    ASSERT_EQ(batches.size(), 3u);  // plain red, blue twice in one instanced batch, glowing red
    int blueCount = 0, redCount = 0, glowing = 0;
    for (const DrawBatch& b : batches) {
        EXPECT_EQ(b.material, shared.get());
        if (b.color == Color::blue) blueCount += int(b.count);
        if (b.color == Color::red && b.emission == 0) redCount += int(b.count);
        if (b.emission == 0.5f) glowing += int(b.count);
    }
    EXPECT_EQ(blueCount, 2);
    EXPECT_EQ(redCount, 1);
    EXPECT_EQ(glowing, 1);
    EXPECT_EQ(shared->color, Color::red);

    // Reset: one batch of four again.
    for (MeshRenderer* b : boxes) {
        b->ResetColor();
        // Emission is an override of its own and is reset separately; while it differed, this box
        // could not join the others.
        b->emission = 0;
    }
    batches = OpaqueBatches(world, frame);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].count, 4u);
    EXPECT_EQ(boxes[1]->GetColor(), Color::red);
}

}  // namespace
}  // namespace bf
