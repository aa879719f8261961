// The sandbox screen drawn off-screen in each language. Set BF_SANDBOX_SHOTS to a folder to keep
// the pictures (sandbox_<language>.png, and sandbox_closing.png of the curtain on its way).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "TestPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Assets.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/setup/EngineSetup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/GameTypes.h"
#include "game/localization/LangAdapter.h"
#include "game/ui/Curtain.h"
#include "game/ui/Switch.h"
#include "game/ui/UIAnimationHelper.h"
#include "game/ui/UILine.h"

namespace bf::test {
namespace {

using Language = LangAdapter::Language;

// One engine and one scene serve all the pictures. The screen is built once, its drawer brought up
// by a real tap, and then only the language changes between shots, so each picture also shows that
// the labels follow a switch made while the screen is open.
TEST(SandboxScreenshot, EachLanguageDrawsItsLabels) {
    // The last argument 0 leaves a driver already chosen in the environment as it is.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Created before the engine, so that errors from setup and from building the templates are in
    // the final check too.
    LogCapture log;
    Random::InitState(1);
    Engine engine;
    RegisterEngineTypes(TypeRegistry::Get());
    RegisterGameTypes(TypeRegistry::Get());
    if (!InstallEngineSystems(engine, EngineSetup{.mode = RunMode::Offscreen, .width = 1280, .height = 720}))
        GTEST_SKIP() << "no GL context here";
    auto* render = engine.GetSystem<RenderSystem>();
    ASSERT_NE(render, nullptr);
    Scene& scene = engine.NewEmptyScene("Shots");
    Curtain::color.reset();

    SceneObject& camera = scene.CreateObject("Camera");
    camera.AddComponent<Camera>().clearColor = {0.55f, 0.66f, 0.78f, 1};
    // The camera stands at x = 11 and looks along negative x, which puts the head near the origin
    // in front of it and gives the label's line a target in view.
    camera.GetTransform().SetPositionAndRotation({11, 2.4f, 0}, LookRotation({-1, 0, 0}));
    SceneObject& head = scene.CreateObject("Head");
    head.GetTransform().SetPosition({0, 1.6f, -1});
    const Template* screen = Assets::Load<Template>("@templates/ui/sandbox_ui");
    const Template* label = Assets::Load<Template>("@templates/ui/head_label");
    ASSERT_TRUE(screen && label);
    SceneObject* root = Instantiate(*screen, scene);
    ASSERT_NE(root, nullptr);
    Instantiate(*label, scene, &root->GetTransform())->GetComponent<UILine>()->target = &head.GetTransform();

    const char* keep = std::getenv("BF_SANDBOX_SHOTS");
    // Declared outside the choice of folder because the pictures may go there until the end of the
    // test. A variable set to an empty string counts as not set.
    const TempDir temp;
    const std::filesystem::path dir = keep && *keep ? std::filesystem::path(keep) : temp.Path();
    std::filesystem::create_directories(dir);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
    };

    frames(90);  // the curtain opens
    // Collected once: a language switch changes the texts of these objects and does not replace
    // them, so the pointers serve the whole loop.
    std::vector<Text*> labels;
    scene.FindAll(labels);
    // The switch, tapped, slides on and brings the drawer up.
    const auto corners = dynamic_cast<UIRect&>(scene.FindFirst<Switch>()->GetTransform()).WorldCorners();
    const Vector3 at = (corners[0] + corners[2]) * 0.5f;
    Input::InjectTouchDown(0, {at.x, at.y});
    frames(1);
    Input::InjectTouchUp(0, {at.x, at.y});
    // 90 frames are 1.5 s, enough for the drawer to come to rest before the first picture.
    frames(90);
    EXPECT_TRUE(scene.FindFirst<UIAnimationHelper>()->Showing());
    for (int l = 0; l < LangAdapter::kLanguageCount; ++l) {
        LangAdapter::SetLanguage(static_cast<Language>(l));
        frames(2);
        for (Text* t : labels) EXPECT_EQ(t->Layout().missingGlyphs, 0) << t->text;
        const auto path = dir / ("sandbox_" + std::string(LangAdapter::pathes[static_cast<size_t>(l)]) + ".png");
        ASSERT_TRUE(render->CaptureScreenshot(path.string()));
        // A PNG of one flat colour at this size stays well below 10000 bytes, so the limit catches
        // a picture in which nothing was drawn.
        EXPECT_GT(std::filesystem::file_size(path), 10000u);
    }
    Curtain::Instance->Close(1, nullptr);
    // 40 frames are two thirds of a second, which catches the curtain still moving.
    frames(40);
    EXPECT_TRUE(render->CaptureScreenshot((dir / "sandbox_closing.png").string()));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bf::test
