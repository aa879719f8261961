// Every canvas of the game scales by the screen's width or by its height, never a blend: only
// then do the canvas scaler and the game's own pixel factor agree, and the curtain covers all.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "TestPaths.h"
#include "engine/ui/CanvasScaler.h"
#include "game/core/ExtensionMethods.h"
#include "UiGameWorld.h"

namespace bf::test {
namespace {

// Walks the whole JSON tree, since scalers can sit at any depth, and appends the match value of
// each one that scales with the screen size. A scaler that leaves the value out counts as 0, which
// is matching by width.
void CollectMatches(const nlohmann::json& j, std::vector<float>& out) {
    if (j.is_object()) {
        if (j.value("type", "") == "CanvasScaler" && j.value("scaleMode", "") == "ScaleWithScreenSize")
            out.push_back(j.value("matchWidthOrHeight", 0.0f));
        for (const auto& [key, value] : j.items()) CollectMatches(value, out);
    } else if (j.is_array()) {
        for (const auto& value : j) CollectMatches(value, out);
    }
}

TEST(CanvasMatch, EveryCanvasOfTheGameMatchesWidthOrHeight) {
    int canvases = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(AssetsDir())) {
        const std::string file = entry.path().generic_string();
        if (!file.ends_with(".scene.json") && !file.ends_with(".template.json")) continue;
        std::ifstream in(entry.path());
        // With exceptions turned off, a broken file gives a discarded value, and the assertion
        // below can then name the file.
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << file;
        std::vector<float> matches;
        CollectMatches(j, matches);
        // The exact comparison is intended: 0 and 1 are represented exactly as floats, and
        // anything between them is a blend.
        for (float m : matches) EXPECT_TRUE(m == 0 || m == 1) << file << ": " << m;
        canvases += static_cast<int>(matches.size());
    }
    // Without a minimum the test would also pass if the search found no canvas at all.
    EXPECT_GE(canvases, 3);
}

TEST(CanvasMatch, AtWidthOrHeightTheScalerAndThePixelFactorAgree) {
    UiGameWorld f;
    auto* scaler = f.canvas->Owner().GetComponent<CanvasScaler>();
    // The sizes cover 16:9 twice, a wider screen (2340x1080) and a narrower one (1024x768),
    // because width and height give different factors only away from the reference shape.
    for (Vector2 screen : {Vector2(1280, 720), Vector2(2340, 1080), Vector2(1024, 768), Vector2(1920, 1080)}) {
        for (float match : {0.0f, 1.0f}) {
            Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
            scaler->matchWidthOrHeight = match;
            // The scale factor is read after a layout pass, so that it reflects the new size and
            // match value.
            UiSystem::Layout(f.world.GetScene());
            EXPECT_NEAR(f.canvas->Owner().GetComponent<Canvas>()->ScaleFactor(), ExtensionMethods::GetRelative4K(*scaler),
                        1e-4f)
                << screen.x << "x" << screen.y << " match " << match;
        }
    }
    // The screen size is shared state, so it goes back to the size used at the start of the list.
    Screen::SetSize(1280, 720);
}

}  // namespace
}  // namespace bf::test
