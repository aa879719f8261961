/*
 * Builds a small UI screen from inline JSON and drives it through one click. The text is parsed,
 * turned into scene objects by the builder, then stepped so that layout and drawing run before
 * anything is measured. A touch on the button then has to change the slider through an action
 * written only in the data. Last, the button is cloned to check that its layout, outline and click
 * binding are copied too.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/data/Instantiate.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

namespace bf::test {
namespace {

// A screen written as scene data: every UI type by name, a generated sprite with its border,
// and a button whose click is bound in data.
TEST(UiDataTest, AScreenFromSceneDataLaysOutDrawsAndClicks) {
    // The scene data refers to components by type name, so the UI types are registered before the
    // builder looks them up.
    RegisterUiTypes(TypeRegistry::Get());
    // The scaler matches height (matchWidthOrHeight 1) against a 400 x 300 reference, so 600 / 300
    // gives two pixels per canvas unit.
    UiWorld ui(800, 600);
    std::string error;
    auto json = ParseJson(R"({"objects": [
        {"name": "Canvas", "components": [
            {"type": "UIRect"}, {"type": "Canvas", "sortOrder": 2},
            {"type": "CanvasScaler", "referenceResolution": [400, 300], "matchWidthOrHeight": 1}],
         "children": [
            {"name": "Panel", "components": [
                {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]},
                {"type": "Image", "sprite": "@sprites/panel", "imageType": "Sliced", "color": "#FFFFFFCC"}]},
            {"name": "Slider", "id": "slider", "components": [
                {"type": "UIRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                 "sizeDelta": [200, 20], "anchoredPosition": [0, 10]},
                {"type": "Slider", "minValue": 0, "maxValue": 2, "value": 1.5}]},
            {"name": "Play", "components": [
                {"type": "UIRect", "sizeDelta": [100, 40]},
                {"type": "Image", "fillAmount": 0.5, "imageType": "Filled", "fillMethod": "Radial360"},
                {"type": "Outline", "effectDistance": [2, 2]},
                {"type": "Button", "onClick": [{"target": "#slider", "call": "Slider.SetValue", "arg": 0.5}]}],
             "children": [
                {"name": "Label", "components": [
                    {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"type": "Text", "text": "Играть", "fontSize": 18, "alignment": "Center",
                     "raycastTarget": false}]}]}]}]})",
                          "inline.scene.json", error);
    ASSERT_TRUE(json) << error;
    SceneBuilder builder(ui.world.GetScene());
    builder.AddSceneFile(*json, "inline.scene.json");
    builder.Finish();
    // Stopping here on a build error matters, because the lookups below dereference what Find
    // returns without a check.
    ASSERT_EQ(builder.ErrorCount(), 0);
    ASSERT_EQ(ui.world.Log().Errors(), std::vector<std::string>{});
    ui.world.Step();

    Scene& scene = ui.world.GetScene();
    auto* panel = scene.Find("Panel")->GetComponent<Image>();
    ASSERT_TRUE(panel->sprite);
    EXPECT_EQ(panel->sprite->border, Vector4(32, 32, 32, 32));
    EXPECT_EQ(panel->type, Image::Type::Sliced);
    EXPECT_EQ(panel->GetTransform().Position(), Vector3(400, 300, 0));  // two pixels per unit, centred
    auto* rect = dynamic_cast<UIRect*>(&panel->GetTransform());
    // A sizeDelta of -20 on a stretched rectangle leaves 10 units on each side, which is 20 pixels
    // at this scale.
    EXPECT_EQ(rect->WorldCorners()[0], Vector3(20, 20, 0));
    auto* slider = scene.Find("Slider")->GetComponent<Slider>();
    EXPECT_EQ(slider->Value(), 1.5f);
    EXPECT_EQ(scene.Find("Label")->GetComponent<Text>()->Layout().missingGlyphs, 0);
    EXPECT_GT(ui.ui->DrawList().batches.size(), 2u);  // panel, plain quads, glyphs

    // The touch lands on the centre of the screen, over Play. Its label has raycastTarget off, so
    // the button gets the press. Down and up are stepped separately so that the press and the
    // release fall in different frames.
    Input::InjectTouchDown(0, {400, 300});
    ui.world.Step();
    Input::InjectTouchUp(0, {400, 300});
    ui.world.Step();
    // The value was 1.5 before the click, so 0.5 can only come from the bound call's argument.
    EXPECT_EQ(slider->Value(), 0.5f);

    // A clone keeps its layout and its data-bound click.
    SceneObject* copy = Instantiate(*scene.Find("Play"), &scene.Find("Canvas")->GetTransform());
    ASSERT_TRUE(copy);
    auto* copyRect = dynamic_cast<UIRect*>(&copy->GetTransform());
    ASSERT_TRUE(copyRect);
    // Sizes stay in canvas units, so this is 100 x 40 although the button covers 200 x 80 pixels.
    EXPECT_EQ(copyRect->SizeDelta(), Vector2(100, 40));
    EXPECT_EQ(copy->GetComponent<Outline>()->effectDistance, Vector2(2, 2));
    EXPECT_EQ(copy->GetComponent<Button>()->onClick.Actions().size(), 1u);
}

}  // namespace
}  // namespace bf::test
