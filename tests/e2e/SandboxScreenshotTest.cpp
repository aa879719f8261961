// Pictures of the sandbox at a few moments, rendered off-screen: characters walking, the zombie
// down as a ragdoll, the canvas. Written to $BF_SCREENSHOT_DIR when set (to look at), else to a
// temporary folder; the test checks that the frames are not empty.
#include <gtest/gtest.h>

#include <cstdlib>

#include "World.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSystem.h"
#include "game/GameTypes.h"
#include "engine/physics/LimbRig.h"
#include "game/sandbox/SandboxRagdoll.h"

namespace bf {
namespace {

TEST(SandboxPictures, WalkingRagdollAndCanvas) {
    test::World::Options options;
    options.installSystems = true;
    options.registerTypes = &RegisterGameTypes;
    options.loadScene = "Sandbox";
    options.mode = RunMode::Offscreen;
    test::World world(options);
    if (!world.SystemsReady()) GTEST_SKIP() << "no off-screen GL context here";
    RenderSystem* render = world.GetEngine().GetSystem<RenderSystem>();
    ASSERT_NE(render, nullptr);
    const char* dirEnv = std::getenv("BF_SCREENSHOT_DIR");
    const std::filesystem::path dir = dirEnv ? std::filesystem::path(dirEnv) : world.DataDir();

    auto shoot = [&](const char* name) {
        std::vector<Color32> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(render->ReadPixels(pixels, w, h));
        int distinct = 0;
        for (size_t i = 1; i < pixels.size(); i += 997) distinct += !(pixels[i] == pixels[0]);
        EXPECT_GT(distinct, 100) << name << " looks empty";
        EXPECT_TRUE(render->CaptureScreenshot((dir / name).string()));
    };

    world.Step(90);
    shoot("sandbox_walking.png");

    auto* zombie = FindFirst<SandboxRagdoll>();
    ASSERT_NE(zombie, nullptr);
    const Vector3 chest = SandboxRagdoll::Chest(*zombie->GetComponent<LimbRig>())->GetTransform().Position();
    Input::SetMousePresent(true);
    Input::InjectMouseMove(Vector2(Camera::Main()->WorldToScreenPoint(chest)));
    Input::InjectMouseButton(0, true);
    world.Step(1);
    Input::InjectMouseButton(0, false);
    world.Step(6);
    const auto* blood = FindFirst<ParticleEmitter>();
    ASSERT_NE(blood, nullptr);
    EXPECT_GT(blood->LiveCount(), 20);
    shoot("sandbox_blood.png");
    world.Step(74);
    EXPECT_TRUE(zombie->Down());
    shoot("sandbox_ragdoll.png");

    world.Step(200);
    shoot("sandbox_getting_up.png");
    EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bf
