/*
 * Draws small scenes without a visible window, reads the pixels back and checks colours at chosen
 * points. The fixture sets up a world with an offscreen renderer, a camera and a light; its tests
 * add objects, step the world to draw a frame and then sample that frame through the pixel
 * helpers. Two tests stand apart from the fixture: one for the headless renderer, which yields no
 * pixels, and one that draws through an OpenGL ES window. Where the context a test needs cannot be
 * made, it is skipped.
 */
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include "RenderTestSupport.h"
#include "engine/platform/Window.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/SpriteRenderer.h"

namespace bf {
namespace {

class OffscreenRender : public ::testing::Test {
protected:
    void SetUp() override {
        render = test::AddOffscreenRenderer(world, kWidth, kHeight);
        // Skipping in SetUp keeps the test body from running, so the tests can use render without
        // a null check.
        if (!render) GTEST_SKIP() << "no GL context here";
        camera = &test::AddGameCamera(world);
        SceneObject& sun = world.Create("Sun");
        sun.GetTransform().SetRotation(LookRotation(Normalized(Vector3(-1, -1.5f, 0.4f))));
        light = &sun.AddComponent<Light>();
    }

    // Reads the whole last frame back on each call, so a colour to be compared across frames must
    // be taken before the next Step. If the size is not the expected one, a default colour is
    // returned instead of indexing the buffer with coordinates meant for another size.
    Color32 Pixel(int x, int yFromTop) {
        std::vector<Color32> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(render->ReadPixels(pixels, w, h));
        if (w != kWidth || h != kHeight) return {};
        return test::PixelAt(pixels, w, x, yFromTop);
    }
    Color32 Centre() { return Pixel(kWidth / 2, kHeight / 2); }
    // Screen points count y from the bottom while Pixel counts rows from the top, so y = 0 becomes
    // row 179. The point must be on screen, and the parameter hides the member of the same name.
    Color32 PixelOf(const Vector3& world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return Pixel(int(p.x), kHeight - 1 - int(p.y));
    }

    static constexpr int kWidth = 320, kHeight = 180;
    test::World world;
    // These point at objects that live in the world; the fixture never deletes them.
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
    Light* light = nullptr;
};

TEST_F(OffscreenRender, LitRedBoxFillsTheCentre) {
    test::AddBox(world, {0, 1, 0}, Material::Create(Color::red));
    world.Step();
    const Color32 c = Centre();
    // The bounds are loose because lighting shades the red; what matters is that red clearly
    // dominates.
    EXPECT_GT(c.r, 150);
    EXPECT_LT(c.g, 40);
    EXPECT_LT(c.b, 40);
    // The corner is the camera's clear colour.
    const Color32 corner = Pixel(2, 2);
    EXPECT_LT(corner.r + corner.g + corner.b, 10);
}

TEST_F(OffscreenRender, SharedMaterialRecoloursEveryUser) {
    auto shared = Material::Create(Color::red);
    test::AddBox(world, {0, 1, -2}, shared);
    test::AddBox(world, {0, 1, 2}, shared);
    world.Step();
    // The first Step has already drawn both boxes in red, so a colour kept from that frame would
    // show up as a failure.
    shared->color = Color::blue;
    world.Step();
    for (float z : {-2.0f, 2.0f}) {
        // The camera looks along -x, so x = 0.5 aims at the near face instead of the centre of the
        // box.
        const Color32 c = PixelOf({0.5f, 1, z});
        EXPECT_GT(c.b, 120);
        EXPECT_LT(c.r, 40);
    }
}

TEST_F(OffscreenRender, MeshSkinnedAndSpriteRenderersDrawTheirOwnColour) {
    auto shared = Material::Create(Color::red);
    MeshRenderer& plain = test::AddBox(world, {0, 1, -3}, shared);
    MeshRenderer& flashed = test::AddBox(world, {0, 1, -1.5f}, shared);
    test::SkinnedColumn body = test::AddSkinnedColumn(world, {0, 0, 0.5f}, shared);
    SceneObject& s = world.Create("Sprite");
    s.GetTransform().SetPosition({0, 1, 2.5f});
    auto& sprite = s.AddComponent<SpriteRenderer>();
    sprite.sprite = Sprite::FromTexture(Texture::Solid(Color::white), 1);  // a metre across
    sprite.material = shared;
    (void)plain;

    // Each colour set here belongs to one renderer. The plain box uses the same material and has
    // to stay red, and the material itself is compared after the frame.
    flashed.SetColor(Color::blue);
    body.renderer->SetColor(Color::green);
    sprite.SetColor(Color{0, 0, 1, 1});
    world.Step();
    const Color32 red = PixelOf({0.5f, 1, -3}), blue = PixelOf({0.5f, 1, -1.5f});
    const Color32 green = PixelOf({0.3f, 1.2f, 0.5f}), spriteBlue = PixelOf({0, 1, 2.5f});
    EXPECT_GT(red.r, 120);
    EXPECT_LT(red.b, 40);
    EXPECT_GT(blue.b, 120);
    EXPECT_LT(blue.r, 40);
    EXPECT_GT(green.g, 100);
    EXPECT_LT(green.r, 40);
    EXPECT_GT(spriteBlue.b, 200);
    EXPECT_LT(spriteBlue.r, 40);
    EXPECT_EQ(shared->color, Color::red);

    // Emission lifts a renderer above its lit colour; resetting brings the material back.
    const Color32 before = PixelOf({0.5f, 1, -3});
    plain.emission = 1;
    flashed.ResetColor();
    world.Step();
    const Color32 glowing = PixelOf({0.5f, 1, -3});
    // The cap is needed because a channel ends at 255: a red of 210 would otherwise have to reach
    // 270.
    EXPECT_GE(glowing.r, std::min(255, before.r + 60));
    const Color32 back = PixelOf({0.5f, 1, -1.5f});
    EXPECT_GT(back.r, 120);
    EXPECT_LT(back.b, 40);
}

TEST_F(OffscreenRender, ShadowDarkensTheGroundUnderABox) {
    SceneObject& ground = world.Create("Ground");
    ground.AddComponent<MeshFilter>().mesh = SharedPrimitive(PrimitiveType::Plane);
    ground.GetTransform().SetLocalScale({3, 1, 3});
    ground.AddComponent<MeshRenderer>().material = Material::Create(Color::white);
    // The light direction is parallel to the vertical axis, which leaves the roll undetermined, so
    // a second vector is given to settle it.
    light->GetTransform().SetRotation(LookRotation(Vector3Down, Vector3Forward));  // straight down
    light->shadowStrength = 1;
    camera->GetTransform().SetPosition({6, 6, 0});
    camera->GetTransform().SetRotation(LookRotation(Normalized(Vector3(-6, -6, 0))));
    // A floating slab: its shadow lands straight below it, on ground the camera sees.
    test::AddBox(world, {0, 2.5f, 0}, Material::Create(Color::white), {1.5f, 0.2f, 1.5f});
    world.Step();
    // The slab reaches 0.75 from its middle, so the origin is in its shadow and z = 4 is well
    // outside. The camera still sees the origin: its line of sight passes height 2.5 at x = 2.5,
    // clear of the slab.
    const Color32 shadowed = PixelOf({0, 0, 0}), lit = PixelOf({0, 0, 4});
    EXPECT_LT(shadowed.r + 80, lit.r) << int(shadowed.r) << " vs " << int(lit.r);
    render->shadowsEnabled = false;
    world.Step();
    const Color32 unshadowed = PixelOf({0, 0, 0});
    // With shadows off, both ground points face the light alike, so the origin should match the
    // lit sample taken from the earlier frame.
    EXPECT_NEAR(unshadowed.r, lit.r, 12);
}

TEST_F(OffscreenRender, LowHealthVolumeReddensTheEdgesAndDrainsColour) {
    camera->clearColor = Color{0.2f, 0.6f, 0.2f, 1};
    test::AddBox(world, {0, 1, 0}, Material::Create(Color{0.1f, 0.2f, 0.9f, 1}, false));
    SceneObject& pp = world.Create("HealthPP");
    pp.SetTag("HealthPP");
    PostProcessVolume& volume = pp.AddComponent<PostProcessVolume>();
    world.Step();
    // This is the baseline, taken before the volume is given a weight. The last check of the test
    // compares against it.
    const Color32 before = Centre(), cornerBefore = Pixel(1, 1);
    volume.weight = 1;
    world.Step();
    // The gap between blue and red stands for the amount of colour in the middle: a gap of 200 has
    // to shrink below 100. In the corner the green clear colour has to turn red.
    const Color32 after = Centre(), cornerAfter = Pixel(1, 1);
    EXPECT_GT(cornerAfter.r, cornerAfter.g + 40);
    EXPECT_LT(cornerBefore.r, cornerBefore.g);
    // The middle keeps its brightness but loses most of its colour.
    EXPECT_LT(std::abs(int(after.b) - int(after.r)), std::abs(int(before.b) - int(before.r)) / 2);
    // Exact equality is intended: at weight zero the volume must leave the centre pixel as it was,
    // without even a rounding difference.
    volume.weight = 0.0f;
    world.Step();
    EXPECT_EQ(Centre(), before);
}

// Draws a green quad of 40 by 30 pixels and then a yellow one of 200 by 200, which the clip cuts
// down to x 100 to 109 and y 0 to 9. Without the clip the yellow would cover the green. The frame
// counter lets a test see whether the overlay is still being called.
class SquareOverlay : public IRenderOverlay {
public:
    void DrawOverlay(OverlayCanvas& canvas) override {
        canvas.DrawQuad(nullptr, {0, 0}, {40, 30}, {0, 0}, {1, 1}, Color32{0, 255, 0, 255});
        const PixelRect clip{100, 0, 10, 10};
        canvas.SetClip(&clip);
        canvas.DrawQuad(nullptr, {0, 0}, {200, 200}, {0, 0}, {1, 1}, Color32{255, 255, 0, 255});
        // The clip is cleared so that it does not carry over to later drawing on the same canvas.
        canvas.SetClip(nullptr);
        ++frames;
    }
    int frames = 0;
};

TEST_F(OffscreenRender, OverlaysDrawOverPostProcessingInPixelsFromTheBottomLeft) {
    world.Create("HealthPP").AddComponent<PostProcessVolume>().weight = 1;
    SquareOverlay overlay;
    render->AddOverlay(&overlay);
    world.Step();
    EXPECT_EQ(overlay.frames, 1);
    // Row 175 from the top is row 4 from the bottom, inside both the green quad and the height of
    // the clip. Of the x values sampled below, 105 is within the clip, while 150 is within the
    // yellow quad but cut away.
    EXPECT_EQ(Pixel(5, kHeight - 5), (Color32{0, 255, 0, 255}));   // bottom-left, untouched by the vignette
    EXPECT_EQ(Pixel(105, kHeight - 5), (Color32{255, 255, 0, 255}));  // inside the clip
    EXPECT_NE(Pixel(150, kHeight - 5), (Color32{255, 255, 0, 255}));  // outside it
    // One call for each quad; the clip changes between them.
    EXPECT_EQ(render->Stats().overlayDrawCalls, 2);
    render->RemoveOverlay(&overlay);
    world.Step();
    // The count has not moved although another frame was drawn, so removal takes effect by the
    // next Step.
    EXPECT_EQ(overlay.frames, 1);
}

// The 3-D view drawn at half the pixels and stretched: the picture keeps the screen's size and
// what is where, only its edges soften; with a post-processing volume on as well.
TEST_F(OffscreenRender, AScaledViewIsDrawnSmallAndStretchedToTheScreen) {
    test::AddBox(world, {0, 1, 0}, Material::Create(Color::red));
    world.Step();
    std::vector<Color32> full, half;
    int w = 0, h = 0;
    ASSERT_TRUE(render->ReadPixels(full, w, h));
    // The view is now drawn at 160 by 90, but ReadPixels still has to report 320 by 180.
    render->renderScale = 0.5f;
    world.Step();
    ASSERT_TRUE(render->ReadPixels(half, w, h));
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    const Color32 c = test::PixelAt(half, w, kWidth / 2, kHeight / 2);
    EXPECT_GT(c.r, 150);
    EXPECT_LT(c.g, 40);
    // The count is bounded from both sides. Zero would mean the scale had no effect, while a
    // quarter of the 57600 pixels or more would mean that the picture had moved or changed colour.
    // Alpha is not compared.
    size_t differing = 0;
    for (size_t i = 0; i < full.size(); ++i)
        differing += full[i].r != half[i].r || full[i].g != half[i].g || full[i].b != half[i].b;
    EXPECT_GT(differing, 0u) << "the view was not drawn smaller";
    EXPECT_LT(differing, full.size() / 4) << "more than the edges changed";

    SceneObject& volume = world.Create("Low Health");
    volume.AddComponent<PostProcessVolume>().weight = 1;
    world.Step();
    const Color32 post = Centre();
    // The volume drains colour, so the margin is smaller than for the plain red box, yet red must
    // still lead.
    EXPECT_GT(post.r, post.g + 40) << "scaled and post-processed, the box is still there";
    render->renderScale = 1;
}

TEST_F(OffscreenRender, SpriteIsTintedAndBlended) {
    SceneObject& o = world.Create("Sprite");
    o.GetTransform().SetPosition({0, 1, 0});
    o.GetTransform().SetRotation(LookRotation(Vector3Left));  // facing the camera
    SpriteRenderer& s = o.AddComponent<SpriteRenderer>();
    s.sprite = Sprite::FromTexture(Texture::Solid(Color::white), 10);  // a 0.1 unit square
    o.GetTransform().SetLocalScale(Vector3(20));                        // two units wide
    // Half-transparent yellow over the nearly black clear colour gives 0.5 * 255, about 128, in
    // red and green and almost nothing in blue.
    s.color = Color{1, 1, 0, 0.5f};
    world.Step();
    const Color32 c = Centre();
    EXPECT_NEAR(c.r, 128, 8);
    EXPECT_NEAR(c.g, 128, 8);
    EXPECT_LT(c.b, 8);
}

TEST_F(OffscreenRender, PropsSharingMeshAndMaterialCostOneDrawCall) {
    auto stone = Material::Create(Color::gray), moss = Material::Create(Color::green);
    // The integer division is deliberate: it lays the boxes out in 20 rows of 10, so box 37 stands
    // at x = -7, z = -7. Materials alternate, giving 100 boxes to each.
    for (int i = 0; i < 200; ++i) test::AddBox(world, {-float(i % 10), 0.5f, float(i / 10) - 10}, i % 2 ? stone : moss, Vector3(0.4f));
    // Drawing the boxes again for shadows must not enter into the counts below.
    render->shadowsEnabled = false;
    world.Step();
    EXPECT_EQ(render->Stats().instances, 200);
    // One call for each of the two materials, since all boxes share a mesh.
    EXPECT_EQ(render->Stats().drawCalls, 2);
}

TEST_F(OffscreenRender, ScreenshotIsAReadablePng) {
    test::AddBox(world, {0, 1, 0}, Material::Create(Color::red));
    test::TempDir dir;
    const std::string path = (dir.Path() / "shot.png").string();
    EXPECT_FALSE(render->CaptureScreenshot(path));  // nothing drawn yet
    world.Step();
    ASSERT_TRUE(render->CaptureScreenshot(path));
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb_image return four channels whatever the file holds, and n receives the
    // file's own count. The offset below therefore steps by 4, not by n.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    // Row 90, column 160: (90 * 320 + 160) * 4 = byte 115840, the red channel of the middle pixel.
    const unsigned char* centre = data + (size_t(kHeight / 2) * size_t(kWidth) + size_t(kWidth / 2)) * 4;
    EXPECT_GT(centre[0], 150);
    stbi_image_free(data);
    // A path that cannot be opened must be reported as false, even though a frame is there to
    // save.
    EXPECT_FALSE(render->CaptureScreenshot((dir.Path() / "no-such-dir" / "x.png").string()));
}

TEST(HeadlessRender, HasNoPixelsButKeepsTheScreenSize) {
    test::World world;
    RenderSystem& render = world.GetEngine().AddSystem(RenderSystem::Create(RenderMode::Headless, 800, 600));
    test::AddGameCamera(world);
    world.Step();
    std::vector<Color32> pixels;
    int w = 0, h = 0;
    EXPECT_FALSE(render.ReadPixels(pixels, w, h));
    EXPECT_FALSE(render.CaptureScreenshot("/tmp/never-written.png"));
    // There is no window to ask, so the camera has to report the size that was passed to Create.
    EXPECT_EQ(Camera::Main()->PixelWidth(), 800);
    EXPECT_FLOAT_EQ(Camera::Main()->Aspect(), 800.0f / 600.0f);
    EXPECT_EQ(render.GetWindow(), nullptr);
}

}  // namespace
}  // namespace bf

namespace bf {
namespace {

TEST(GlesRender, ShadersRunOnOpenGlEs) {
    WindowDef def;
    def.width = 160;
    def.height = 90;
    def.offscreen = true;
    def.preferGles = true;
    std::unique_ptr<Window> window = Window::Create(def);
    // preferGles is only a wish: a window may come back with another kind of context, so its type
    // is checked as well.
    if (!window || !window->IsGles()) GTEST_SKIP() << "no OpenGL ES context here";
    test::World world;
    auto system = RenderSystem::Create(RenderMode::Offscreen, 160, 90, window.get());
    // A failure from here on is an error and not a reason to skip, because the ES context is known
    // to exist.
    ASSERT_NE(system, nullptr);
    RenderSystem& render = world.GetEngine().AddSystem(std::move(system));
    test::AddGameCamera(world);
    SceneObject& sun = world.Create("Sun");
    sun.GetTransform().SetRotation(LookRotation(Normalized(Vector3(-1, -1, 0))));
    sun.AddComponent<Light>();
    // A skinned mesh is used so that bone-driven drawing has to work on ES too, beyond what a
    // plain box would show.
    test::AddSkinnedColumn(world, {0, 0, 0}, Material::Create(Color::red));
    world.Step();
    std::vector<Color32> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(render.ReadPixels(pixels, w, h));
    const Color32 c = test::PixelAt(pixels, w, w / 2, h / 2);
    EXPECT_GT(c.r, 150);
    EXPECT_LT(c.g, 40);
}  // the world (and its render system) goes before the window it draws into

}  // namespace
}  // namespace bf
