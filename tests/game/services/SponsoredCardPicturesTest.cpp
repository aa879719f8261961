// The sponsored card over the menu, drawn off-screen mid-countdown in English and in Russian.
// Set BF_SCREENSHOT_DIR to a folder to keep the pictures (ad_card_<language>.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ServicesWorld.h"
#include "TestPaths.h"
#include "engine/platform/ads/SponsoredCard.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "game/localization/LangAdapter.h"
#include "game/services/AltAdsManager.h"
#include "game/services/RewAd.h"

namespace bf {
namespace {

TEST(SponsoredCardPictures, TheCardOverTheMenu) {
    // The last argument 0 keeps a video driver that the caller has already chosen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* keep = std::getenv("BF_SCREENSHOT_DIR");
    const test::TempDir temp;
    // An empty variable counts as unset, so the pictures then go to the temporary folder.
    const std::filesystem::path dir = keep && *keep ? std::filesystem::path(keep) : temp.Path();
    std::filesystem::create_directories(dir);
    for (const char* language : {"english", "russian"}) {
        SCOPED_TRACE(language);
        const bool russian = std::string(language) == "russian";
        // Declared before the world, so the locale is in place while the world is built and is
        // restored only after the world is gone.
        test::SystemLocale locale(russian ? "ru_RU.UTF-8" : "en_US.UTF-8");
        test::World::Options o = test::GameOptions();
        o.mode = RunMode::Offscreen;
        o.loadScene = "Menu";
        test::World world(o);
        // The skip returns from the whole test, so without a GL context the second language is not
        // tried either.
        if (!world.SystemsReady()) GTEST_SKIP() << "no GL context here";
        LangAdapter::SetLanguage(russian ? LangAdapter::Language::Russian : LangAdapter::Language::English);
        world.StepSeconds(2.5);  // the curtain opens, an ad loads
        RewAd::ShowAd(nullptr);
        // An assertion, because the title search and the picture below mean nothing without a card
        // on screen.
        ASSERT_NE(SponsoredCard::Showing(), nullptr);
        world.StepSeconds(2);
        std::vector<Text*> texts;
        world.GetScene().FindAll(texts);
        // One text is enough: it must belong to an object called Title, hold some words and fit
        // its box in the current language.
        bool titled = false;
        for (Text* t : texts)
            titled = titled || (t->Owner().Name() == "Title" && !t->text.empty() && t->Fits());
        EXPECT_TRUE(titled);
        const auto path = dir / (std::string("ad_card_") + language + ".png");
        ASSERT_TRUE(world.GetEngine().GetSystem<RenderSystem>()->CaptureScreenshot(path.string()));
        // The floor on the size catches a picture that was written but is empty or nearly so.
        EXPECT_GT(std::filesystem::file_size(path), 10000u);
    }
}

}  // namespace
}  // namespace bf
