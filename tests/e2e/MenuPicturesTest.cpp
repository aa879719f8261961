// Pictures of the menu rendered off-screen at a desktop and a wide phone size, in English and in
// Korean: the podium, an open item strip, the world map and an open quest panel. Written to
// $BF_SCREENSHOT_DIR when set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "MenuDriver.h"
#include "engine/render/RenderSystem.h"
#include "game/localization/LangAdapter.h"

namespace bf::test {
namespace {

// Each Shot loads the menu in an off-screen World, walks it by taps and saves a PNG at four stops.
// The pictures are not compared with anything: the test checks that each capture succeeds and
// leaves the look to a person. The waits matter, since a capture takes whatever is drawn at that
// moment.
struct Shot {
    int width, height;
    LangAdapter::Language language;
    const char* code;
};

class MenuPictures : public ::testing::TestWithParam<Shot> {};

TEST_P(MenuPictures, PodiumStripMapAndQuestPanel) {
    const Shot shot = GetParam();
    World world(MenuOptions(shot.width, shot.height, RunMode::Offscreen));
    // Comes before any scene or render work, so a machine without a GL context reports a skip, not
    // a failure.
    if (!world.SystemsReady()) GTEST_SKIP() << "no off-screen GL context here";
    ASSERT_TRUE(world.GetEngine().LoadSceneNow("Menu"));
    RenderSystem* render = world.GetEngine().GetSystem<RenderSystem>();
    const char* dirEnv = std::getenv("BF_SCREENSHOT_DIR");
    // The null check is needed because a path cannot be built from a null pointer.
    const std::filesystem::path dir = dirEnv ? std::filesystem::path(dirEnv) : world.DataDir();
    auto picture = [&](const char* view) {
        // For example menu_podium_en_1280x720.png; code and size keep the cases from overwriting
        // each other in a shared folder.
        const std::string name = std::string("menu_") + view + "_" + shot.code + "_" + std::to_string(shot.width) + "x" +
                                 std::to_string(shot.height) + ".png";
        EXPECT_TRUE(render->CaptureScreenshot((dir / name).string())) << name;
    };
    MenuDriver menu(world);
    menu.Wait(1.5f);
    menu.ChooseLanguage(shot.language);
    picture("podium");
    menu.TapUi("Bows Strip");
    menu.Wait(1);
    picture("selector");
    // Closes the strip so that it is gone from the map picture.
    menu.Tap({1, 1});
    menu.Wait(1);
    menu.TapUi("To Map");
    menu.Wait(1.2f);
    picture("map");
    QuestMarker* first = menu.Marker("Marker 1");
    // Stops here when the marker is missing, as the next line dereferences it.
    ASSERT_TRUE(first);
    menu.Tap(menu.MarkerOnScreen(*first));
    menu.Wait(1.2f);
    picture("quest");
}

INSTANTIATE_TEST_SUITE_P(Shots, MenuPictures,
                         ::testing::Values(Shot{1280, 720, LangAdapter::Language::English, "en"},
                                           Shot{2340, 1080, LangAdapter::Language::English, "en"},
                                           Shot{1280, 720, LangAdapter::Language::Korean, "ko"},
                                           Shot{2340, 1080, LangAdapter::Language::Korean, "ko"}),
                         [](const auto& info) {
                             // Code and width suffice, as in en_1280 and ko_2340; a second shot
                             // sharing both would need the height too.
                             return std::string(info.param.code) + "_" + std::to_string(info.param.width);
                         });

}  // namespace
}  // namespace bf::test
