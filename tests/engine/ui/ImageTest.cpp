/*
 * Builds the mesh of one 100 x 60 image under different fill, slicing, aspect and effect settings
 * and checks its area, corners, texture coordinates and vertex counts. The tests set fields on the
 * shared image, call Build to refill the shared mesh, and then read that mesh directly or through
 * Centroid, so a setting has no effect on the checks until Build has run again. The last test goes
 * through a whole world step instead and reads the finished draw list, where positions are screen
 * pixels.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Shadow.h"

namespace bf::test {
namespace {

class ImageTest : public ::testing::Test {
protected:
    ImageTest() {
        Transform& root = ui.MakeCanvas().GetTransform();
        // The pivot is in the middle, so the mesh runs from -50 to 50 across and from -30 to 30
        // up, with a full area of 6000.
        image = &ui.MakeRect("dial", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 60}, {0, 0})
                     .Owner()
                     .AddComponent<Image>();
    }
    // Returns the fixture's own mesh, not a copy; the next call replaces its contents, and
    // references to it see the new ones.
    UiMesh& Build() {
        image->BuildMesh(mesh, 1);
        return mesh;
    }
    // Where the covered area's centre lies, relative to the rectangle's centre.
    Vector2 Centroid() {
        // Averages the triangles' centres weighted by their areas, so the result does not depend
        // on how the shape was cut into triangles.
        Vector2 sum{0, 0};
        float area = 0;
        // Written as i + 2 < size because size() - 2 is unsigned and would wrap round on an empty
        // mesh.
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const Vector2 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                          c = mesh.vertices[mesh.indices[i + 2]].position;
            // Half the cross product of two edges; fabs makes the winding irrelevant.
            const float t = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
            sum += (a + b + c) / 3.0f * t;
            area += t;
        }
        // An empty mesh, as with a fill of 0, gives the centre instead of a division by zero.
        return area > 0 ? sum / area : Vector2(0);
    }

    UiWorld ui;
    Image* image = nullptr;
    UiMesh mesh;
};

TEST_F(ImageTest, RadialFillCoversItsShareOfTheRectangleFromItsOrigin) {
    // Areas are shares of 6000, so a quarter is 1500. For a tenth, the angle is measured as if the
    // rectangle were square: 6000 * 0.125 is the 750 of half a quadrant, and tan(36 degrees) of
    // that is about 545, not 600. Amounts below 0 or above 1 act as 0 and 1.
    struct Case {
        int origin;
        bool clockwise;
        float amount;
        float area;
        Vector2 quadrant;  // sign of the covered part's centre, (0, 0) when centred
    } cases[] = {
        {Image::RadialBottom, true, 0.25f, 1500, {-1, -1}},  // from six o'clock towards nine
        {Image::RadialBottom, false, 0.25f, 1500, {1, -1}},
        {Image::RadialTop, true, 0.25f, 1500, {1, 1}},
        {Image::RadialRight, true, 0.25f, 1500, {1, -1}},
        {Image::RadialLeft, false, 0.25f, 1500, {-1, -1}},
        {Image::RadialBottom, true, 0.5f, 3000, {-1, 0}},
        {Image::RadialBottom, true, 0.75f, 4500, {0, 0}},
        {Image::RadialBottom, true, 0.375f, 2250, {-1, 0}},
        // The cut follows the angle: a tenth of a turn (36 degrees) from the bottom's middle.
        {Image::RadialBottom, true, 0.1f, 6000 * 0.125f * std::tan(36 * Deg2Rad), {-1, -1}},
        {Image::RadialBottom, true, 1.0f, 6000, {0, 0}},
        {Image::RadialBottom, true, 0.0f, 0, {0, 0}},
        {Image::RadialBottom, true, -3.0f, 0, {0, 0}},
        {Image::RadialBottom, true, 7.0f, 6000, {0, 0}},
    };
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Radial360;
    for (const Case& c : cases) {
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount = c.amount;
        const std::string label = "origin " + std::to_string(c.origin) + " amount " + std::to_string(c.amount);
        // Build has to come before Centroid, which reads the mesh it leaves.
        EXPECT_NEAR(Build().Area(), c.area, 0.5f) << label;
        const Vector2 centre = Centroid();
        for (int axis = 0; axis < 2; ++axis) {
            // A zero leaves the axis unchecked. The three-quarter fill, for one, has its centre
            // near (-8.3, 5).
            if (c.quadrant[axis] == 0) continue;
            // The product is positive when the centre lies on the expected side: the bottom-left
            // quarter's centre (-25, -15) times (-1, -1) gives 25 and 15.
            EXPECT_GT(centre[axis] * c.quadrant[axis], 1.0f) << label << " axis " << axis;
        }
    }
}

TEST_F(ImageTest, LinearFillsCutFromTheirOrigin) {
    image->type = Image::Type::Filled;
    image->fillAmount = 0.3f;
    image->fillMethod = Image::FillMethod::Horizontal;
    image->fillOrigin = Image::Right;
    EXPECT_NEAR(Build().Area(), 1800, 1e-2f);
    EXPECT_NEAR(mesh.vertices[0].position.x, 50 - 30, 1e-4f);
    // The texture is cut along with the shape, not squeezed into it: the visible 30 percent starts
    // at 0.7.
    EXPECT_NEAR(mesh.vertices[0].uv.x, 0.7f, 1e-6f);
    image->fillMethod = Image::FillMethod::Vertical;
    // One fillOrigin field serves the different fill methods, so it is set anew together with the
    // method.
    image->fillOrigin = Image::Bottom;
    Build();
    EXPECT_NEAR(mesh.vertices[1].position.y, -30 + 18, 1e-4f);  // top-left corner of the filled part
}

TEST_F(ImageTest, SlicedKeepsBordersAndSqueezesThemWhenTooSmall) {
    auto texture = std::make_shared<Texture>(64, 64);
    image->sprite = Sprite::FromTexture(texture);
    image->sprite->border = {16, 16, 16, 16};
    image->type = Image::Type::Sliced;
    Build();
    // Nine pieces with four vertices each; neighbours share none.
    EXPECT_EQ(mesh.vertices.size(), 9u * 4u);
    EXPECT_NEAR(mesh.Area(), 6000, 1e-2f);
    // The bottom-left corner piece: 16 units and a quarter of the texture.
    EXPECT_EQ(mesh.vertices[2].position, Vector2(-50 + 16, -30 + 16));
    EXPECT_EQ(mesh.vertices[2].uv, Vector2(0.25f, 0.25f));
    image->drawCenter = false;
    EXPECT_EQ(Build().vertices.size(), 8u * 4u);

    // The borders need 16 + 16 = 32 units and get 20, so each shrinks to 16 * 20 / 32 = 10.
    image->Rect()->SetSizeDelta({20, 60});  // narrower than both side borders
    image->drawCenter = true;
    Build();
    EXPECT_EQ(mesh.vertices[2].position.x, -10 + 10);  // squeezed to half each: no middle column
    EXPECT_NEAR(mesh.Area(), 1200, 1e-2f);
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteAroundThePivot) {
    image->sprite = Sprite::FromTexture(std::make_shared<Texture>(32, 32));
    image->preserveAspect = true;
    Build();
    // The square sprite is limited by the height of 60, so it covers 60 x 60 and leaves 20 units
    // free on either side.
    EXPECT_NEAR(mesh.Area(), 60 * 60, 1e-2f);
    EXPECT_EQ(mesh.vertices[0].position, Vector2(-30, -30));
}

TEST_F(ImageTest, ShadowAndOutlineDrawCopiesUnderTheGraphic) {
    image->color = {1, 1, 1, 0.5f};
    auto& shadow = image->Owner().AddComponent<Shadow>();
    shadow.effectColor = {0, 0, 0, 1};
    shadow.effectDistance = {3, -2};
    Build();
    ASSERT_EQ(mesh.vertices.size(), 8u);
    EXPECT_EQ(mesh.vertices[0].position, Vector2(-50 + 3, -30 - 2));  // the copy comes first: drawn under
    EXPECT_EQ(mesh.vertices[0].color.a, 0.5f);                         // faded with the graphic
    EXPECT_EQ(mesh.vertices[4].color, image->color);
    shadow.SetEnabled(false);
    EXPECT_EQ(Build().vertices.size(), 4u);

    auto& outline = image->Owner().AddComponent<Outline>();
    outline.effectDistance = {2, 2};
    Build();
    ASSERT_EQ(mesh.vertices.size(), 20u);  // four copies and the graphic
    // Area adds up overlapping copies, so five full rectangles count five times.
    EXPECT_NEAR(mesh.Area(), 5 * 6000, 1e-1f);
    shadow.SetEnabled(true);
    // The shadow was added first and doubles the 4 vertices to 8; the outline then makes four
    // copies of those and keeps them: 5 * 8 = 40.
    EXPECT_EQ(Build().vertices.size(), 40u);  // the outline also copies the shadow before it
}

TEST_F(ImageTest, DrawListPutsGraphicsOnTheScreenInOrderAndFadesGroups) {
    Transform& canvas = ui.world.GetScene().Find("Canvas")->GetTransform();
    Image& over = ui.MakeImage("over", canvas, {0, 0}, {0.5f, 0.5f});
    over.color = Color::red;
    image->Owner().AddComponent<CanvasGroup>().alpha = 0.5f;
    ui.world.Step();
    const UiDrawList& list = ui.ui->DrawList();
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.vertices[0].position, Vector2(400 - 50, 300 - 30));  // screen pixels
    // Half of 255 is 127.5, rounded up.
    EXPECT_EQ(list.vertices[0].color.a, 128);
    EXPECT_EQ(list.vertices[4].color, Color32::FromColor(Color::red));  // the later sibling draws later
    EXPECT_EQ(list.batches.size(), 1u);  // both plain: one batch
    EXPECT_EQ(list.indices.size(), 12u);

    image->Owner().GetComponent<CanvasGroup>()->alpha = 0;  // invisible: nothing drawn
    ui.world.Step();
    // The four vertices left belong to the red image, which is outside the group.
    EXPECT_EQ(ui.ui->DrawList().vertices.size(), 4u);
}

}  // namespace
}  // namespace bf::test
