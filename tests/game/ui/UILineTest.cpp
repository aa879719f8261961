/*
 * Checks that UILine stretches an image from a UI element to the screen position of a world
 * object, and that ScreenHelper keeps one remembered screen size beside the current one. The line
 * tests build a label whose line comes from an inline template, step the world, and compare the
 * drawn transform with a vector computed from the main camera. Until both a target and a camera
 * exist, the line must stay where it was placed.
 */
#include "game/ui/UILine.h"

#include <gtest/gtest.h>

#include "UiGameWorld.h"
#include "engine/data/Template.h"
#include "engine/render/Camera.h"
#include "game/ui/ScreenHelper.h"

namespace bf::test {
namespace {

struct LineFixture : UiGameWorld {
    // The image measures 1 x 1, so its local scale directly equals the length and width of the
    // line in canvas units.
    Template lineTemplate{"line", "inline.template.json", nlohmann::json::parse(R"({
        "name": "Line", "components": [{"type": "UIRect", "sizeDelta": [1, 1]}, {"type": "Image"}]})")};

    void MakeCamera() {
        SceneObject& c = world.Create("Camera");
        c.AddComponent<Camera>();
        c.GetTransform().SetPositionAndRotation({10, 1, 0}, LookRotation({-1, 0, 0}));  // world +z is screen right
    }
    UILine& MakeLine(Transform* target) {
        // This sibling keeps the label from being the first child, so the test can tell a line
        // inserted just before the label from one put at the very start of the canvas.
        world.Create("Before", canvas);
        SceneObject& o = Build("Label", nullptr, {80, 30}, {-300, 200}, [&](SceneObject& l) {
            auto& line = l.AddComponent<UILine>();
            line.lineTemplate = &lineTemplate;
            line.width = 3;
            line.target = target;
        });
        return *o.GetComponent<UILine>();
    }
};

TEST(UILine, RunsFromTheElementToItsTargetUnderTheElement) {
    LineFixture f;
    f.MakeCamera();
    SceneObject& head = f.world.Create("Head");
    head.GetTransform().SetPosition({0, 1.5f, 2});
    UILine& line = f.MakeLine(&head.GetTransform());
    ASSERT_TRUE(line.line);
    Transform& drawn = line.line->GetTransform();
    EXPECT_EQ(drawn.Parent(), line.GetTransform().Parent());
    EXPECT_EQ(drawn.SiblingIndex() + 1, line.GetTransform().SiblingIndex());  // drawn just before it
    EXPECT_EQ(f.canvas->Child(0)->Owner().Name(), "Before");

    f.world.Step();
    const Vector3 p = line.GetTransform().Position();
    const Vector3 s = Camera::Main()->WorldToScreenPoint(head.GetTransform().Position());
    const Vector3 v = s - p;
    ASSERT_GT(s.x, p.x);  // the head is right of the label on the screen
    // The line is centred on the midpoint and scaled to the whole distance, which puts its ends on
    // the label and the head.
    EXPECT_LT(glm::distance(drawn.Position(), p + v * 0.5f), 1e-3f);
    EXPECT_NEAR(drawn.LocalScale().x, glm::length(v), 1e-3);  // one pixel per unit here
    EXPECT_EQ(drawn.LocalScale().y, 3);
    const Vector3 along = drawn.Rotation() * Vector3(1, 0, 0);
    // The absolute value accepts either direction, since a line turned by 180 degrees looks the
    // same.
    EXPECT_NEAR(std::fabs(glm::dot(along, glm::normalize(v))), 1, 1e-5);

    head.GetTransform().SetPosition({0, -1, -2});  // followed every frame
    f.world.Step();
    const Vector3 s2 = Camera::Main()->WorldToScreenPoint(head.GetTransform().Position());
    EXPECT_LT(glm::distance(drawn.Position(), (p + s2) * 0.5f), 1e-3f);

    line.SetEnabled(false);
    EXPECT_FALSE(drawn.Owner().ActiveSelf());
    line.SetEnabled(true);
    EXPECT_TRUE(drawn.Owner().ActiveSelf());
}

TEST(UILine, WaitsForACameraAndATarget) {
    LineFixture f;
    UILine& line = f.MakeLine(nullptr);
    const Vector3 placed = line.line->GetTransform().Position();
    f.world.Step(2);
    EXPECT_EQ(line.line->GetTransform().Position(), placed);
    SceneObject& head = f.world.Create("Head");
    line.target = &head.GetTransform();
    f.world.Step();
    EXPECT_EQ(line.line->GetTransform().Position(), placed);  // no camera yet
    f.MakeCamera();
    f.world.Step();
    EXPECT_NE(line.line->GetTransform().Position(), placed);
}

TEST(ScreenHelper, KeepsTheFirstSizeAndMeasuresTheCurrentOne) {
    LineFixture f;
    // These are read before the resize so that the test can show they do not follow it.
    const float x = ScreenHelper::X(), y = ScreenHelper::Y();
    EXPECT_GT(x, 0);
    Screen::SetSize(800, 400);
    EXPECT_EQ(ScreenHelper::X(), x);
    EXPECT_EQ(ScreenHelper::Y(), y);
    EXPECT_EQ(ScreenHelper::ScreenSize(), Vector2Int(800, 400));
    // Aspect is height over width here: 400 / 800 = 0.5.
    EXPECT_EQ(ScreenHelper::Aspect(), 0.5f);
    SceneObject& o = f.world.Create("Point");
    o.GetTransform().SetPosition({x * 0.25f, y * 0.5f, 3});
    // The division uses the remembered size, not 800 x 400, and z passes through unchanged.
    EXPECT_EQ(ScreenHelper::GetNormalizedScreenPosition(o.GetTransform()), Vector3(0.25f, 0.5f, 3));
    // The screen size is global state, so it is put back for the tests that follow.
    Screen::SetSize(1280, 720);
}

}  // namespace
}  // namespace bf::test
