/*
 * Checks that RendererObserver returns a pooled object once its renderer has been out of view for
 * two frames running, and that one hidden frame between visible ones is not enough. Fixture sets
 * up a camera and a pooled box, and Mover shifts the box in and out of view frame by frame while
 * the world steps.
 */
#include "game/core/RendererObserver.h"

#include <gtest/gtest.h>

#include "GameWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/PoolManager.h"

namespace bf {
namespace {

// Moves its object in and out of view on a pattern of frames.
struct Mover : Behaviour {
    std::vector<bool> visiblePattern;
    size_t frame = 0;
    void Update() override {
        // The pattern repeats from its start when it runs out, and an empty one keeps the object
        // in view.
        const bool visible = visiblePattern.empty() ? true : visiblePattern[frame++ % visiblePattern.size()];
        GetTransform().SetPosition(visible ? Vector3(0, 0, 10) : Vector3(0, 0, -50));
    }
};

struct Fixture {
    test::World world{test::GameOptions()};
    SceneObject* sprite = nullptr;
    int erased = 0;

    explicit Fixture(std::vector<bool> pattern) {
        world.Create("camera").AddComponent<Camera>();
        // The original stays in view; its observer's reference is re-targeted in each copy.
        auto& original = world.Create("box");
        original.GetTransform().SetPosition({0, 0, 10});
        original.AddComponent<MeshFilter>().SetPrimitive(PrimitiveType::Box);
        auto& renderer = original.AddComponent<MeshRenderer>();
        original.AddComponent<RendererObserver>().observingRenderer = &renderer;
        sprite = PoolManager::Create(&original, {0, 0, 10}, QuaternionIdentity);
        EXPECT_EQ(sprite->GetComponent<RendererObserver>()->observingRenderer.Get(), sprite->GetComponent<MeshRenderer>());
        // The callback holds a pointer to this fixture, so the fixture must stay where it was
        // built and must not be copied or moved.
        sprite->GetComponent<RendererObserver>()->Erased = [this] { ++erased; };
        sprite->AddComponent<Mover>().visiblePattern = std::move(pattern);
    }
};

TEST(RendererObserver, FlickeringRendererIsNeverErased) {
    Fixture f({true, false});
    // Half of the 60 frames are hidden but never two in a row, so a total of hidden frames that
    // wasn't reset would erase the box.
    f.world.Step(60);
    EXPECT_TRUE(f.sprite->ActiveSelf());
    EXPECT_EQ(f.erased, 0);
}

TEST(RendererObserver, ReturnsOnTheSecondInvisibleFrame) {
    Fixture f({true, true, false, false, false});
    // Twelve frames run on well past the return, so the count of 1 also shows that it is not
    // reported again.
    f.world.Step(12);
    EXPECT_FALSE(f.sprite->ActiveSelf());
    EXPECT_EQ(f.erased, 1);
}

}  // namespace
}  // namespace bf
