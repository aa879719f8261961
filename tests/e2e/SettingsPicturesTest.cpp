// Pictures of the pause overlay, the settings screen and the first run's first hint in each of
// the four languages, in the kill test mission, off-screen at a desktop and a phone size. Written to $BF_SCREENSHOT_DIR
// when set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "World.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Assets.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/render/RenderSystem.h"
#include "game/GameTypes.h"
#include "game/core/PlayerSettings.h"
#include "game/localization/LangAdapter.h"
#include "game/ui/FirstRunHints.h"
#include "game/ui/PauseMenu.h"

namespace bf::test {
namespace {

// Takes the pictures by building a new World for each language at the given size, committing that
// language to the player settings and capturing three stages in turn. The order matters: the hint
// is taken before pausing, and the settings are opened from the paused menu. The checks cover the
// hint that is showing and that each capture succeeds; how a picture looks is left to whoever
// opens it.
struct Size {
    int width, height;
};

void Pictures(Size size) {
    for (int language = 0; language < LangAdapter::kLanguageCount; ++language) {
        World::Options o;
        o.installSystems = true;
        o.registerTypes = &RegisterGameTypes;
        o.loadScene = "TestKills";
        o.mode = RunMode::Offscreen;
        o.width = size.width;
        o.height = size.height;
        World world(o);
        // The skip returns from Pictures itself, so the languages still to come are not tried
        // either.
        if (!world.SystemsReady()) GTEST_SKIP() << "no off-screen GL context here";
        PlayerSettings chosen = PlayerSettings::Current();
        chosen.language = language;
        PlayerSettings::Commit(chosen);
        // Committing comes first, because this call picks the language from the committed settings
        // and falls back to the device's only when none is chosen.
        LangAdapter::SetSystemLanguage();
        RenderSystem* render = world.GetEngine().GetSystem<RenderSystem>();
        const char* dirEnv = std::getenv("BF_SCREENSHOT_DIR");
        const std::filesystem::path dir = dirEnv ? std::filesystem::path(dirEnv) : world.DataDir();
        // Language and size are both in the name, so pictures from both tests can share one
        // directory, such as hint_..._1280x720.png beside hint_..._2340x1080.png.
        const std::string suffix = "_" + std::string(LangAdapter::pathes[static_cast<size_t>(language)]) + "_" +
                                   std::to_string(size.width) + "x" + std::to_string(size.height) + ".png";
        SCOPED_TRACE(suffix);
        world.Step(100);

        FirstRunHints* hints = world.GetScene().FindFirst<FirstRunHints>();
        ASSERT_NE(hints, nullptr);
        EXPECT_EQ(hints->Current(), FirstRunHints::Hint::Walk);
        EXPECT_TRUE(render->CaptureScreenshot((dir / ("hint" + suffix)).string()));

        PauseMenu* pause = PauseMenu::Instance.Get();
        pause->Pause();
        world.Step(2);
        EXPECT_TRUE(render->CaptureScreenshot((dir / ("pause" + suffix)).string()));
        pause->OpenSettings();
        world.Step(2);
        EXPECT_TRUE(render->CaptureScreenshot((dir / ("settings" + suffix)).string()));
    }
}

TEST(SettingsPictures, DesktopSize) { Pictures({1280, 720}); }
TEST(SettingsPictures, PhoneSize) { Pictures({2340, 1080}); }

}  // namespace
}  // namespace bf::test
