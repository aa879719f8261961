// Pictures of the range mid-shot, rendered off-screen at a desktop and a phone size: the bow
// drawn with the crosshair tensed, an arrow just off the bow, a zombie falling from the shot
// before, the thumb resting on the joystick. Written to $BF_SCREENSHOT_DIR when set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "RangeDriver.h"
#include "../game/zombies/ZombieWorld.h"
#include "World.h"
#include "engine/data/Assets.h"
#include "engine/data/Template.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderSystem.h"
#include "game/GameTypes.h"
#include "game/core/PoolManager.h"
#include "game/player/Arrow.h"
#include "game/zombies/Enemy.h"

namespace bf::test {
namespace {

void MidShot(int width, int height) {
    World::Options o;
    o.installSystems = true;
    o.registerTypes = &RegisterGameTypes;
    o.loadScene = "Sandbox";
    o.mode = RunMode::Offscreen;
    o.seed = 11;
    o.width = width;
    o.height = height;
    World world(o);
    if (!world.SystemsReady()) GTEST_SKIP() << "no off-screen GL context here";
    RenderSystem* render = world.GetEngine().GetSystem<RenderSystem>();
    const char* dirEnv = std::getenv("BF_SCREENSHOT_DIR");
    const std::filesystem::path dir = dirEnv ? std::filesystem::path(dirEnv) : world.DataDir();
    RangeDriver driver(world, Controls::Fingers);
    world.Step(90);

    const float archer = Player::HipsPosition().z;
    ClearTheRange(world);
    Enemy& near = BuildZombie(world, {.maxHealth = 3, .position = Vector3(0, 0, archer + 4.5f)});
    Enemy& far = BuildZombie(world, {.maxHealth = 3, .position = Vector3(0, 0, archer + 9)});
    world.Step(20);
    driver.RestThumb();
    driver.ShootAt([&] { return near.headCollider->Bounds().center; }, Vector3(0), 30);
    world.StepSeconds(0.15);
    EXPECT_FALSE(near.IsAlive());
    driver.Aim([&] { return far.GetTransform().Position() + Vector3(0, 1.2f, 0); }, Vector3(0), 30, 1);
    driver.Release();
    world.Step(2);

    std::vector<Color32> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(render->ReadPixels(pixels, w, h));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    const std::string name = "range_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    EXPECT_TRUE(render->CaptureScreenshot((dir / name).string()));
}

TEST(RangePictures, MidShotAtDesktopSize) { MidShot(1280, 720); }
TEST(RangePictures, MidShotAtPhoneSize) { MidShot(2340, 1080); }

}  // namespace
}  // namespace bf::test
