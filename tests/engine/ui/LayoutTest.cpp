#include <gtest/gtest.h>

#include "UiWorld.h"

namespace bf::test {
namespace {

void ExpectCorners(const UIRect& r, Vector2 bottomLeft, Vector2 topRight, const std::string& label) {
    const auto c = r.WorldCorners();
    EXPECT_NEAR(c[0].x, bottomLeft.x, 1e-3f) << label;
    EXPECT_NEAR(c[0].y, bottomLeft.y, 1e-3f) << label;
    EXPECT_NEAR(c[2].x, topRight.x, 1e-3f) << label;
    EXPECT_NEAR(c[2].y, topRight.y, 1e-3f) << label;
}

struct LayoutCase {
    int width, height;
    float match;
    Vector2 cornerBL, cornerTR;    // anchored to the top-right corner, 10 units in
    Vector2 stretchBL, stretchTR;  // across the bottom half, 10 units from the sides
    Vector2 centreBL, centreTR;    // pivot at its own bottom-left, 10 units right of the centre
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// One layout on an 800 x 600 reference, on screens that scale it by width, by height and by
// both; the same objects are laid out again after the screen changes size.
TEST_P(LayoutTest, AnchoredAndPivotedRectanglesLandWhereTheLayoutSays) {
    const LayoutCase c = GetParam();
    UiWorld ui(800, 600);
    Canvas& canvas = ui.MakeCanvas("Canvas", 0, c.match);
    Transform& root = canvas.GetTransform();
    UIRect& corner = ui.MakeRect("corner", root, {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10});
    UIRect& stretch = ui.MakeRect("stretch", root, {0, 0}, {1, 0.5f}, {0.5f, 0}, {-20, 0}, {0, 5});
    UIRect& centre = ui.MakeRect("centre", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {10, 0});
    ui.world.Step();

    Screen::SetSize(c.width, c.height);
    ui.world.Step();
    ExpectCorners(corner, c.cornerBL, c.cornerTR, "corner");
    ExpectCorners(stretch, c.stretchBL, c.stretchTR, "stretch");
    ExpectCorners(centre, c.centreBL, c.centreTR, "centre");
    EXPECT_EQ(corner.AnchoredPosition(), Vector2(-10, -10));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LayoutTest,
    ::testing::Values(
        // Same as the reference: one unit per pixel.
        LayoutCase{800, 600, 0, {690, 540}, {790, 590}, {10, 5}, {790, 305}, {410, 300}, {450, 320}},
        // Twice as wide, following the width: two pixels per unit, the canvas 800 x 300 units.
        LayoutCase{1600, 600, 0, {1380, 480}, {1580, 580}, {20, 10}, {1580, 310}, {820, 300}, {900, 340}},
        // Twice as wide, following the height: one pixel per unit, the canvas 1600 x 600 units.
        LayoutCase{1600, 600, 1, {1490, 540}, {1590, 590}, {10, 5}, {1590, 305}, {810, 300}, {850, 320}},
        // Half size both ways, blended: half a pixel per unit.
        LayoutCase{400, 300, 0.5f, {345, 270}, {395, 295}, {5, 2.5f}, {395, 152.5f}, {205, 150}, {225, 160}}));

TEST(CanvasScalerTest, FactorForReferenceAndScreen) {
    struct Case {
        Vector2 screen;
        float match, factor;
    } cases[] = {
        {{300, 300}, 1, 0.5f},    // 800 x 600 reference, height 300: the width does not matter
        {{2000, 300}, 1, 0.5f},
        {{1600, 600}, 0, 2.0f},
        {{1600, 300}, 0.5f, 1.0f},  // twice as wide and half as high: blended in log space
        {{800, 600}, 3.0f, 1.0f},   // match limited to [0, 1]
    };
    CanvasScaler scaler;
    scaler.referenceResolution = {800, 600};
    for (const Case& c : cases) {
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.factor, 1e-5f) << c.screen.x << "x" << c.screen.y;
    }
    scaler.scaleMode = CanvasScaler::Mode::ConstantPixelSize;
    scaler.constantScale = 1.5f;
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor({300, 300}), 1.5f);
    scaler.constantScale = 0;  // would collapse the canvas
    EXPECT_FLOAT_EQ(scaler.ScaleFactorFor({300, 300}), 1.0f);
}

TEST(UIRectTest, MovingThroughTheTransformMovesTheAnchoredPosition) {
    UiWorld ui(800, 600);
    Canvas& canvas = ui.MakeCanvas();
    UIRect& r = ui.MakeRect("r", canvas.GetTransform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {50, 50});
    EXPECT_EQ(r.Position(), Vector3(50, 50, 0));
    r.SetPosition({200, 300, 0});  // screen pixels
    EXPECT_EQ(r.AnchoredPosition(), Vector2(200, 300));
    r.SetSizeWithCurrentAnchors(UIRect::Axis::Horizontal, 40);
    EXPECT_EQ(r.Rect(), (Rect2D{-20, -50, 40, 100}));
    EXPECT_EQ(r.Position(), Vector3(200, 300, 0));
}

TEST(UIRectTest, ChildrenFollowWhenTheirParentIsResized) {
    UiWorld ui(800, 600);
    Canvas& canvas = ui.MakeCanvas();
    UIRect& strip = ui.MakeRect("strip", canvas.GetTransform(), {0, 0}, {0, 0}, {0, 0}, {100, 20}, {0, 0});
    UIRect& end = ui.MakeRect("end", strip, {1, 0}, {1, 1}, {1, 0}, {10, 0}, {0, 0});
    EXPECT_EQ(end.WorldCorners()[2], Vector3(100, 20, 0));
    strip.SetSizeWithCurrentAnchors(UIRect::Axis::Horizontal, 300);
    EXPECT_EQ(end.WorldCorners()[2], Vector3(300, 20, 0));
    EXPECT_EQ(end.WorldCorners()[0], Vector3(290, 0, 0));
}

}  // namespace
}  // namespace bf::test
