#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "UiWorld.h"
#include "engine/data/Assets.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIClip.h"
#include "engine/ui/UiTypes.h"

namespace bf::test {
namespace {

// A menu-like screen drawn off-screen: a sliced panel, outlined text in the game's four
// languages, a filled bar, a radial dial, a slider and a button. Set BF_UI_SCREENSHOT to a
// path to keep the picture.
class ScreenshotTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 800, kHeight = 600;

    void SetUp() override {
        auto system = RenderSystem::Create(RenderMode::Offscreen, kWidth, kHeight);
        if (!system) GTEST_SKIP() << "no GL context here";
        render = &ui.world.GetEngine().AddSystem(std::move(system));
        RegisterUiTypes(TypeRegistry::Get());
        SceneObject& cam = ui.world.Create("Camera");
        cam.AddComponent<Camera>().clearColor = {0.18f, 0.22f, 0.26f, 1};
        root = &ui.MakeCanvas().GetTransform();
    }

    std::shared_ptr<Sprite> SpriteNamed(const char* name) {
        Sprite* s = Assets::Load<Sprite>(std::string("@sprites/") + name);
        EXPECT_TRUE(s) << name;
        return s ? std::shared_ptr<Sprite>(std::shared_ptr<void>(), s) : nullptr;
    }

    Image& Place(const char* name, Transform& parent, Vector2 anchor, Vector2 size, Vector2 position, Color color) {
        UIRect& r = ui.MakeRect(name, parent, anchor, anchor, {0.5f, 0.5f}, size, position);
        Image& image = r.Owner().AddComponent<Image>();
        image.color = color;
        return image;
    }

    Text& Label(const char* name, Transform& parent, const char* text, Vector2 position, float size, TextAlignment align) {
        UIRect& r = ui.MakeRect(name, parent, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {600, size * 1.6f}, position);
        Text& t = r.Owner().AddComponent<Text>();
        t.text = text;
        t.fontSize = size;
        t.alignment = align;
        auto& outline = r.Owner().AddComponent<Outline>();
        outline.effectColor = {0, 0, 0, 1};
        outline.effectDistance = {1.5f, 1.5f};
        return t;
    }

    Color32 Pixel(const std::vector<Color32>& pixels, Vector2 screen) {
        const int x = static_cast<int>(screen.x), y = kHeight - 1 - static_cast<int>(screen.y);
        return pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
    }

    UiWorld ui{kWidth, kHeight};
    RenderSystem* render = nullptr;
    Transform* root = nullptr;
};

TEST_F(ScreenshotTest, MenuScreenDrawsPanelTextBarsAndSlider) {
    Image& panel = Place("panel", *root, {0.5f, 0.5f}, {720, 540}, {0, 0}, {0.95f, 0.93f, 0.88f, 1});
    panel.sprite = SpriteNamed("panel");
    panel.type = Image::Type::Sliced;
    Transform& p = panel.GetTransform();

    Label("english", p, "Kill all the zombies!", {0, -60}, 30, TextAlignment::Center);
    Label("russian", p, "Убей всех зомби!", {0, -110}, 30, TextAlignment::Center);
    Label("korean", p, "모든 좀비를 처치하세요!", {0, -160}, 30, TextAlignment::Center);
    Label("spanish", p, "¡Mata a todos los zombis!", {0, -210}, 30, TextAlignment::Center);

    // Experience bar: a dark track with a green fill two thirds along.
    Place("track", p, {0.5f, 0.5f}, {500, 28}, {0, -10}, {0.15f, 0.15f, 0.15f, 1});
    Image& fill = Place("fill", p, {0.5f, 0.5f}, {500, 28}, {0, -10}, {0.2f, 0.8f, 0.3f, 1});
    fill.type = Image::Type::Filled;
    fill.fillAmount = 0.65f;

    // A dial a quarter full from the bottom, clockwise.
    Image& dial = Place("dial", p, {0.5f, 0.5f}, {90, 90}, {-250, -140}, {1, 0.55f, 0.1f, 1});
    dial.sprite = SpriteNamed("circle");
    dial.type = Image::Type::Filled;
    dial.fillMethod = Image::FillMethod::Radial360;
    dial.fillAmount = 0.25f;

    // A slider three tenths along.
    Image& bar = Place("slider", p, {0.5f, 0.5f}, {400, 16}, {0, -90}, {0.3f, 0.3f, 0.35f, 1});
    auto& slider = bar.Owner().AddComponent<Slider>();
    UIRect& fillRect = ui.MakeRect("fill", bar.GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    fillRect.Owner().AddComponent<Image>().color = {0.3f, 0.6f, 1, 1};
    UIRect& handle = ui.MakeRect("handle", bar.GetTransform(), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {32, 32}, {0, 0});
    Image& knob = handle.Owner().AddComponent<Image>();
    knob.sprite = SpriteNamed("circle");
    slider.fillRect.Reset(&fillRect);
    slider.handleRect.Reset(&handle);
    slider.SetValue(0.3f);

    // A button with a drop shadow and its label.
    Image& button = Place("button", p, {0.5f, 0.5f}, {220, 64}, {150, -160}, {0.95f, 0.6f, 0.15f, 1});
    button.sprite = SpriteNamed("button");
    button.type = Image::Type::Sliced;
    auto& shadow = button.Owner().AddComponent<Shadow>();
    shadow.effectDistance = {4, -4};
    Text& play = ui.MakeRect("label", button.GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
                     .Owner()
                     .AddComponent<Text>();
    play.text = "Play";
    play.fontSize = 28;
    play.alignment = TextAlignment::Center;

    ui.world.Step();
    std::vector<Color32> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(render->ReadPixels(pixels, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);

    // The bar: filled on the left, dark track on the right (its centre is 10 below the middle).
    const Color32 filled = Pixel(pixels, {400 - 200, 290}), empty = Pixel(pixels, {400 + 200, 290});
    EXPECT_GT(filled.g, 150);
    EXPECT_LT(filled.r, 100);
    EXPECT_LT(empty.g, 60);
    // The dial: its bottom-left quarter is orange, the top-right is panel.
    const Color32 dialIn = Pixel(pixels, {150 - 20, 160 - 20}), dialOut = Pixel(pixels, {150 + 20, 160 + 20});
    EXPECT_GT(dialIn.r, 200);
    EXPECT_LT(dialIn.b, 80);
    EXPECT_GT(dialOut.b, 150);
    // The handle sits three tenths along the slider.
    const Color32 knobPixel = Pixel(pixels, {200 + 120, 210});
    EXPECT_GT(knobPixel.r, 200);
    EXPECT_GT(knobPixel.b, 200);
    // Each line of text has white letters and black outline pixels.
    for (float y : {60.0f, 110.0f, 160.0f, 210.0f}) {
        int white = 0, black = 0;
        const float rowY = 300 + 270 - y;
        for (float dy = -12; dy <= 12; dy += 1)
            for (float x = 150; x < 650; x += 1) {
                const Color32 c = Pixel(pixels, {x, rowY + dy});
                white += c.r > 230 && c.g > 230 && c.b > 230;
                black += c.r < 40 && c.g < 40 && c.b < 40;
            }
        EXPECT_GT(white, 150) << "line at " << y;
        EXPECT_GT(black, 300) << "line at " << y;
    }

    const char* keep = std::getenv("BF_UI_SCREENSHOT");
    const TempDir dir;
    const std::string path = keep && *keep ? std::string(keep) : (dir.Path() / "menu.png").string();
    EXPECT_TRUE(render->CaptureScreenshot(path));
    EXPECT_TRUE(std::filesystem::file_size(path) > 1000);
}

TEST_F(ScreenshotTest, AClippedStripShowsOnlyWhatLiesInsideIt) {
    // A green strip 100 wide whose red child reaches 150 past its right edge.
    Image& strip = Place("strip", *root, {0, 0}, {100, 100}, {150, 150}, {0, 1, 0, 1});
    strip.Owner().AddComponent<UIClip>();
    Place("child", strip.GetTransform(), {0.5f, 0.5f}, {300, 60}, {100, 0}, {1, 0, 0, 1});
    ui.world.Step();
    std::vector<Color32> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(render->ReadPixels(pixels, w, h));
    EXPECT_EQ(Pixel(pixels, {190, 150}), (Color32{255, 0, 0, 255}));  // inside: the child
    EXPECT_EQ(Pixel(pixels, {150, 190}), (Color32{0, 255, 0, 255}));  // inside, above the child: the strip
    const Color32 outside = Pixel(pixels, {260, 150});                 // past the edge: the clear colour
    EXPECT_LT(outside.r, 80);
    EXPECT_LT(outside.g, 80);
}

}  // namespace
}  // namespace bf::test
