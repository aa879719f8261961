// The sandbox screen as data: it builds cleanly, its labels come from the language files and fit
// in every language, and its buttons, switch and curtain work through real touches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "UiGameWorld.h"
#include "engine/core/SceneManager.h"
#include "engine/data/Assets.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/localization/LangAdapter.h"
#include "game/localization/PreloadText.h"
#include "game/ui/Curtain.h"
#include "game/ui/Switch.h"
#include "game/ui/UIAnimationHelper.h"
#include "game/ui/UILine.h"

namespace bf::test {
namespace {

using Language = LangAdapter::Language;

// The system language pinned to English for the test's length.
struct EnglishLocale {
    EnglishLocale() {
        // Copied into a string, since the pointer from getenv may no longer be valid once setenv
        // changes the variable.
        if (const char* v = std::getenv("LC_ALL")) saved = v;
        setenv("LC_ALL", "en_US.UTF-8", 1);
    }
    ~EnglishLocale() {
        if (saved) setenv("LC_ALL", saved->c_str(), 1);
        else unsetenv("LC_ALL");
    }
    // Empty when the variable was not set at all, which is restored by unsetting it and is not the
    // same as setting it to an empty string.
    std::optional<std::string> saved;
};

// The sandbox screen in a test world, with a camera and a head for the label's line to point at.
// Touches go through Input at the place where a control really is, so a control that is covered or
// misplaced fails its test.
struct SandboxUi {
    SandboxUi() {
        Curtain::color.reset();
        const Template* screen = Assets::Load<Template>("@templates/ui/sandbox_ui");
        const Template* label = Assets::Load<Template>("@templates/ui/head_label");
        // Leaves root null, which the first test asserts on.
        if (!screen || !label) return;
        root = Instantiate(*screen, world.GetScene());
        head = &world.Create("Head");
        head->GetTransform().SetPosition({0, 1.6f, -3});
        SceneObject& camera = world.Create("Camera");
        camera.AddComponent<Camera>();
        camera.GetTransform().SetPositionAndRotation({11, 2.4f, 0}, LookRotation({-1, 0, 0}));
        SceneObject* headLabel = Instantiate(*label, world.GetScene(), &root->GetTransform());
        headLabel->GetComponent<UILine>()->target = &head->GetTransform();
    }
    // Inactive objects too.
    SceneObject& Find(const char* name) const {
        SceneObject* found = nullptr;
        world.GetScene().ForEachObject([&](SceneObject& o) {
            if (!found && o.Name() == name) found = &o;
        });
        // Thrown and not returned as null, so a renamed object ends the test with its name in the
        // message.
        if (!found) throw std::runtime_error(std::string("no object ") + name);
        return *found;
    }
    // Corners 0 and 2 lie opposite each other, so their mean is the centre: (100, 50) and (300,
    // 150) give (200, 100). The result is used directly as a touch position.
    Vector2 CentreOf(const char* name) const {
        const auto corners = UiGameWorld::Rect(Find(name)).WorldCorners();
        const Vector3 c = (corners[0] + corners[2]) * 0.5f;
        return {c.x, c.y};
    }
    // Press and release fall in separate frames, so the controls see the finger go down before it
    // lifts.
    void Tap(const char* name) {
        const Vector2 at = CentreOf(name);
        Input::InjectTouchDown(0, at);
        world.Step();
        Input::InjectTouchUp(0, at);
        world.Step();
    }
    std::vector<Text*> Labels() const {
        std::vector<Text*> out;
        world.GetScene().FindAll(out);
        return out;
    }

    // Must stay above world: members are built in order and destroyed in reverse, so the locale is
    // pinned before the world starts and restored after it is gone.
    EnglishLocale locale;
    // Mutable because the const helpers above reach the scene through it.
    mutable World world{GameUiOptions()};
    SceneObject* root = nullptr;
    SceneObject* head = nullptr;
};

TEST(SandboxUi, BuildsWithoutErrorsAndOpensItsCurtain) {
    SandboxUi ui;
    ASSERT_NE(ui.root, nullptr);
    EXPECT_EQ(ui.world.Log().Errors(), std::vector<std::string>{});
    Curtain* curtain = Curtain::Instance.Get();
    ASSERT_NE(curtain, nullptr);
    ASSERT_EQ(curtain->curtainPieces.size(), 2u);
    EXPECT_TRUE(ui.Find("Cast Block").ActiveSelf());
    ui.world.StepSeconds(1.1);
    EXPECT_TRUE(curtain->Opened());
    EXPECT_FALSE(ui.Find("Cast Block").ActiveSelf());
    // Both halves have left the screen: the top one upwards, the bottom one downwards.
    EXPECT_GE(curtain->curtainPieces[0]->GetTransform().Position().y - 180, 720 - 1);
    // 180 is the way from a half's centre to its edge. With one unit of slack the top centre must
    // be at 899 or higher and the bottom one at -179 or lower, on a screen 720 high.
    EXPECT_LE(curtain->curtainPieces[1]->GetTransform().Position().y + 180, 1);
    EXPECT_EQ(ui.world.Log().Errors(), std::vector<std::string>{});
}

TEST(SandboxUi, TheLanguageButtonRefillsEveryLabel) {
    SandboxUi ui;
    // The tap has to wait for the curtain, as the Cast Block is active until it has opened.
    ui.world.StepSeconds(1.1);
    auto& title = *ui.Find("Title").GetComponent<Text>();
    EXPECT_EQ(title.text, LangAdapter::FindEntry("Sandbox", "Title"));
    EXPECT_EQ(LangAdapter::CurrentLanguage(), Language::English);
    ui.Tap("Language");
    EXPECT_EQ(LangAdapter::CurrentLanguage(), Language::Russian);
    // A literal, so that the language file itself is checked once; the loop below only compares
    // labels with what FindEntry returns.
    EXPECT_EQ(title.text, "Песочница интерфейса");
    for (Text* label : ui.Labels()) {
        auto* preload = label->GetComponent<PreloadText>();
        // Labels without a PreloadText have no entry to compare with.
        if (!preload) continue;
        EXPECT_EQ(label->text, LangAdapter::FindEntry(preload->category, preload->entry));
    }
    EXPECT_FALSE(ui.world.Log().Contains("no method"));
}

TEST(SandboxUi, TheSwitchShowsAndHidesTheDrawer) {
    SandboxUi ui;
    ui.world.StepSeconds(1.1);
    auto& drawer = *ui.Find("Drawer").GetComponent<UIAnimationHelper>();
    // Read before the tap, as the resting place that the drawer must later have left by more than
    // 200 units.
    const float hiddenY = drawer.GetTransform().Position().y;
    ui.Tap("Switch");
    EXPECT_TRUE(drawer.Showing());
    EXPECT_TRUE(ui.Find("Switch").GetComponent<Switch>()->isOn);
    ui.world.StepSeconds(1.5);
    EXPECT_NEAR(drawer.GetTransform().Position().y, drawer.ShowPosition().y, 0.5f);
    EXPECT_GT(drawer.GetTransform().Position().y, hiddenY + 200);
    ui.Tap("Switch");
    // The state flips with the tap itself; the slide back down is not waited for.
    EXPECT_FALSE(drawer.Showing());
}

TEST(SandboxUi, ReloadClosesTheCurtainThenLoadsTheSandbox) {
    SandboxUi ui;
    // The real sandbox is someone else's content: an empty stand-in of that name loads here.
    std::vector<std::string> loaded;
    // The catalogue names the scene and the loader only records the request, so the new scene
    // stays empty.
    SceneManager::SetCatalogue([] { return std::vector<std::string>{"Sandbox"}; });
    SceneManager::SetLoader([&](Scene&, const std::string& name) {
        loaded.push_back(name);
        return true;
    });
    ui.world.StepSeconds(1.1);
    Curtain* curtain = Curtain::Instance.Get();
    ui.Tap("Reload");
    EXPECT_FALSE(curtain->Opened());
    EXPECT_TRUE(ui.Find("Cast Block").ActiveSelf());
    EXPECT_EQ(ui.world.GetScene().Name(), "Test");
    // The two waits bracket the closing time: 0.9 s after the tap the old scene is still there,
    // and at 1.1 s the new one has replaced it.
    ui.world.StepSeconds(0.9);
    EXPECT_EQ(ui.world.GetScene().Name(), "Test");
    ui.world.StepSeconds(0.2);
    EXPECT_EQ(ui.world.GetScene().Name(), "Sandbox");
    EXPECT_EQ(loaded, std::vector<std::string>{"Sandbox"});
}

class SandboxUiIn : public ::testing::TestWithParam<Language> {};

TEST_P(SandboxUiIn, EveryLabelIsInItsScriptAndFits) {
    SandboxUi ui;
    // New texts start from the system language, so they get a frame before the switch, which then
    // has to refill them.
    ui.world.Step();
    LangAdapter::SetLanguage(GetParam());
    ui.world.Step();
    int checked = 0;
    for (Text* label : ui.Labels()) {
        if (!label->GetComponent<PreloadText>()) continue;
        ++checked;
        const std::string& text = label->text;
        ASSERT_FALSE(text.empty()) << label->Owner().Name();
        const TextLayoutResult& layout = label->Layout();
        EXPECT_EQ(layout.missingGlyphs, 0) << text;
        EXPECT_TRUE(layout.fits) << text;
        // A label may have only the lines its text asks for: one without a line break must take
        // one line, "a\nb" two. More means it was wrapped to its width, which the fit check alone
        // would let through.
        EXPECT_EQ(layout.lineCount, 1 + std::count(text.begin(), text.end(), '\n')) << "wrapped: " << text << " (" << label->Owner().Name() << ")";
    }
    // Keeps the loop from passing with nothing checked. Adding or removing a label with a
    // PreloadText on this screen changes the number.
    EXPECT_EQ(checked, 6);
}

// The names come from the language's entry in pathes. GoogleTest needs them unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, SandboxUiIn,
                         ::testing::Values(Language::English, Language::Russian, Language::Korean, Language::Spanish),
                         [](const auto& info) { return std::string(LangAdapter::pathes[static_cast<size_t>(info.param)]); });

}  // namespace
}  // namespace bf::test
