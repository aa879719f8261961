#include <gtest/gtest.h>

#include "alloc/AllocationCounter.h"

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "UiWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace bf::test {
namespace {

// Layout, routing and drawing of an animated screen with a finger dragging a slider: once the
// glyphs are cached and the buffers have grown, a frame allocates nothing.
TEST(UiAllocationTest, ASteadyFrameAllocatesNothing) {
    UiWorld ui(800, 600);
    Transform& root = ui.MakeCanvas().GetTransform();
    Image& bar = ui.MakeImage("bar", root, {0.1f, 0.1f}, {0.9f, 0.2f});
    auto& slider = bar.Owner().AddComponent<Slider>();
    UIRect& fill = ui.MakeRect("fill", bar.GetTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    fill.Owner().AddComponent<Image>();
    slider.fillRect.Reset(&fill);
    Image& dial = ui.MakeImage("dial", root, {0.4f, 0.4f}, {0.6f, 0.6f});
    dial.type = Image::Type::Filled;
    dial.fillMethod = Image::FillMethod::Radial360;
    Image& button = ui.MakeImage("button", root, {0.7f, 0.7f}, {0.9f, 0.8f});
    button.Owner().AddComponent<Button>();
    Text& text = ui.MakeRect("label", root, {0, 0.8f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).Owner().AddComponent<Text>();
    text.text = "Убей всех зомби! 좀비를 죽여라";
    text.fontSize = 30;
    text.Owner().AddComponent<Outline>();

    Input::InjectTouchDown(0, {100, 90});
    ui.world.Step(3);
    Scene& scene = ui.world.GetScene();
    for (int frame = 0; frame < 20; ++frame) {
        Input::InjectTouchMove(0, {100.0f + static_cast<float>(frame) * 25, 90});
        Input::Sample(1.0f / 60);
        dial.fillAmount = static_cast<float>(frame) / 20;
        text.color.a = 1 - static_cast<float>(frame) / 40;
        test::allocationCounting = frame >= 2;  // the first frames may still grow buffers
        UiSystem::Layout(scene);
        ui.ui->Router().Route(scene);
        ui.ui->BuildDrawList(scene);
        test::allocationCounting = false;
    }
    EXPECT_EQ(test::allocationCount, 0);
    EXPECT_GT(slider.Value(), 0.5f);  // the drag did reach the slider
}

// A caption zooming in (an announcement) meets letters at sizes never drawn before: they are
// rasterised into the atlas, and their cache entries need no heap call.
TEST(UiAllocationTest, LettersFirstDrawnAtNewSizesAllocateNothing) {
    UiWorld ui(800, 600);
    Transform& root = ui.MakeCanvas().GetTransform();
    Text& title = ui.MakeRect("title", root, {0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).Owner().AddComponent<Text>();
    title.fontSize = 30;
    title.text.reserve(64);
    title.text = "Quest complete!";  // the longest first: the draw list has room for the rest
    ui.world.Step(2);
    Scene& scene = ui.world.GetScene();
    UiSystem::Layout(scene);
    ui.ui->BuildDrawList(scene);
    {
        CountAllocations count;
        const char* captions[] = {"Old Mill", "Black Marsh", "Jaw-dropping!", "Level up"};
        for (int size = 31; size <= 46; ++size) {
            title.fontSize = static_cast<float>(size);
            title.text.assign(captions[size % 4]);
            UiSystem::Layout(scene);
            ui.ui->BuildDrawList(scene);
        }
        EXPECT_EQ(count.Count(), 0);
    }
}

// A kill counter in a mission: each kill shows digits the screen has not drawn yet and, at 10,
// a longer caption. The glyphs of a size are cached when the size is first drawn and the text
// keeps room to grow, so no kill allocates.
TEST(UiAllocationTest, ACounterShowingNewDigitsAllocatesNothing) {
    UiWorld ui(800, 600);
    Transform& root = ui.MakeCanvas().GetTransform();
    Text& counter = ui.MakeRect("kills", root, {0, 0.8f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).Owner().AddComponent<Text>();
    counter.fontSize = 37;
    counter.text.reserve(64);  // the caller's own string: a caption rebuilt in place
    std::vector<std::string> captions;
    for (int kills = 0; kills <= 40; ++kills) captions.push_back("Zombies: " + std::to_string(kills) + "/40");
    counter.text = captions[0];
    ui.world.Step(2);
    Scene& scene = ui.world.GetScene();
    UiSystem::Layout(scene);
    ui.ui->BuildDrawList(scene);
    {
        CountAllocations count;
        for (size_t kills = 1; kills < captions.size(); ++kills) {
            counter.text.assign(captions[kills]);
            UiSystem::Layout(scene);
            ui.ui->BuildDrawList(scene);
        }
        EXPECT_EQ(count.Count(), 0);
    }
}

}  // namespace
}  // namespace bf::test
