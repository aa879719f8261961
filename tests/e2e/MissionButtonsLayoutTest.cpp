// A mission's buttons never lie over one another, on a desktop, a wide phone or a 4:3 tablet:
// the HUD in play, the pause overlay, and the settings screen opened from it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "MenuDriver.h"
#include "game/ui/PauseMenu.h"

namespace bf::test {
namespace {

using Case = std::tuple<std::string, std::pair<int, int>>;  // scene, screen size

class MissionButtons : public testing::TestWithParam<Case> {};

TEST_P(MissionButtons, NoneLiesOverAnotherInPlayPausedOrInTheSettings) {
    const auto& [scene, size] = GetParam();
    World world(MenuOptions(size.first, size.second));
    ASSERT_TRUE(world.GetEngine().LoadSceneNow(scene));
    MenuDriver menu(world);
    menu.Wait(2.0f);
    EXPECT_EQ(MenuDriver::OverlappingButtons(world), std::vector<std::string>{}) << "in play";
    ASSERT_TRUE(PauseMenu::Instance);
    PauseMenu::Instance->Pause();
    menu.Wait(0.5f);
    EXPECT_EQ(MenuDriver::OverlappingButtons(world), std::vector<std::string>{}) << "paused";
    ASSERT_TRUE(menu.TapUi("Settings"));
    menu.Wait(0.5f);
    EXPECT_EQ(MenuDriver::OverlappingButtons(world), std::vector<std::string>{}) << "in the settings";
}

// One mission of each level.
INSTANTIATE_TEST_SUITE_P(Levels, MissionButtons,
                         testing::Combine(testing::Values("OldFarm", "RefugeeRoad", "Graveyard"),
                                          testing::Values(std::pair{1280, 720}, std::pair{2340, 1080},
                                                          std::pair{1024, 768})),
                         [](const auto& info) {
                             const auto& size = std::get<1>(info.param);
                             return std::get<0>(info.param) + "_" + std::to_string(size.first) + "x" +
                                    std::to_string(size.second);
                         });

}  // namespace
}  // namespace bf::test
