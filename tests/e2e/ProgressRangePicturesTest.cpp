// A picture of the progress range off-screen at a moment when crystals fly to the archer, a coin
// is in the air and a gain bubble rises, under the experience bar. Written to $BF_SCREENSHOT_DIR
// when set (to look at), else to a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameTypes.h"
#include "game/missions/Coin.h"
#include "game/missions/XPParticle.h"
#include "game/missions/Xp.h"

namespace bf {
namespace {

TEST(ProgressRangePictures, CrystalsCoinBubbleAndBar) {
    test::World::Options options;
    options.installSystems = true;
    options.registerTypes = &RegisterGameTypes;
    options.loadScene = "ProgressRange";
    options.mode = RunMode::Offscreen;
    test::World world(options);
    if (!world.SystemsReady()) GTEST_SKIP() << "no off-screen GL context here";
    RenderSystem* render = world.GetEngine().GetSystem<RenderSystem>();
    ASSERT_NE(render, nullptr);

    auto bubbleRising = [] {
        for (const SpriteRenderer* r : FindAll<SpriteRenderer>())
            if (r->Owner().Name() == "picture" && r->GetTransform().Parent() &&
                !r->GetTransform().Parent()->Owner().GetComponent<Coin>() && r->color.a > 0.3f)
                return true;
        return false;
    };
    auto coinInTheAir = [] {
        for (const Coin* c : FindAll<Coin>())
            if (!c->collected && c->GetTransform().Position().y > 2 * c->pseudoColliderRadius) return true;
        return false;
    };
    bool seen = false;
    for (int frame = 0; frame < 600 && !seen; ++frame) {
        world.Step();
        seen = bubbleRising() && coinInTheAir() && FindAll<XPParticle>().size() >= 3;
    }
    ASSERT_TRUE(seen);
    ASSERT_TRUE(Xp::Instance);
    EXPECT_GT(Xp::Instance->Value(), 0);

    std::vector<Color32> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(render->ReadPixels(pixels, w, h));
    int distinct = 0;
    for (size_t i = 1; i < pixels.size(); i += 997) distinct += !(pixels[i] == pixels[0]);
    EXPECT_GT(distinct, 100);
    const char* dirEnv = std::getenv("BF_SCREENSHOT_DIR");
    const std::filesystem::path dir = dirEnv ? std::filesystem::path(dirEnv) : world.DataDir();
    EXPECT_TRUE(render->CaptureScreenshot((dir / "progress_range.png").string()));
    EXPECT_EQ(world.Log().Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bf
