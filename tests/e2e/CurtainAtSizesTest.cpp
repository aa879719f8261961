// Each scene's curtain covers the whole screen when the scene starts and slides all the way off
// it, on a small screen as on a wide phone: the pieces are laid out in the canvas's reference
// units and move by their height in screen pixels.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "MenuDriver.h"
#include "engine/ui/Image.h"
#include "game/ui/Curtain.h"

namespace bf::test {
namespace {

using Case = std::tuple<std::string, int, int>;  // scene, screen width, height

class CurtainAtSize : public testing::TestWithParam<Case> {};

bool Covered(Vector2 p) {
    for (const Ref<Image>& piece : Curtain::Instance->curtainPieces)
        if (const Image* image = piece.Get(); image && MenuDriver::ScreenRect(image->Owner()).Contains(p)) return true;
    return false;
}

TEST_P(CurtainAtSize, CoversTheScreenAtTheStartAndClearsItOnceOpen) {
    const auto& [scene, width, height] = GetParam();
    World world(MenuOptions(width, height));
    ASSERT_TRUE(world.GetEngine().LoadSceneNow(scene));
    ASSERT_TRUE(Curtain::Instance);
    ASSERT_FALSE(Curtain::Instance->curtainPieces.empty());
    int covered = 0, clear = 0;
    const auto points = [&](auto&& check) {
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) check(Vector2(width * (0.02f + 0.12f * i), height * (0.02f + 0.12f * j)));
    };
    points([&](Vector2 p) { covered += Covered(p); });
    EXPECT_EQ(covered, 81) << "points of the screen under the closed curtain";
    world.Step(static_cast<int>(2.5f / world.FrameTime()));
    ASSERT_TRUE(Curtain::Instance->FullyOpen());
    points([&](Vector2 p) { clear += !Covered(p); });
    EXPECT_EQ(clear, 81) << "points of the screen clear of the open curtain";
}

INSTANTIATE_TEST_SUITE_P(Scenes, CurtainAtSize,
                         testing::Combine(testing::Values("Menu", "OldFarm", "Sandbox"), testing::Values(640),
                                          testing::Values(360)),
                         [](const auto& info) { return std::get<0>(info.param) + "_640x360"; });
INSTANTIATE_TEST_SUITE_P(WidePhone, CurtainAtSize,
                         testing::Combine(testing::Values("Menu", "OldFarm"), testing::Values(2340),
                                          testing::Values(1080)),
                         [](const auto& info) { return std::get<0>(info.param) + "_2340x1080"; });

}  // namespace
}  // namespace bf::test
