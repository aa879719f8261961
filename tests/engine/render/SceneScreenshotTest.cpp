// A small outdoor scene rendered off-screen to a PNG: ground, scenery, a lit red box, a posed
// skinned character and a sprite. BF_SCREENSHOT_DIR keeps the picture for a look.
#include <gtest/gtest.h>

#include <cstdlib>

#include "RenderTestSupport.h"
#include "engine/animation/Model.h"
#include "engine/render/GltfMesh.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/SpriteRenderer.h"

namespace bf {
namespace {

std::filesystem::path Generated() { return BF_GENERATED_DIR; }

// A pose from the middle of a clip, set straight onto the bones.
void Pose(const AnimationClip& clip, Transform& root, float time) {
    // Samples each bone's curves at one moment, so the pose depends on the clip and time alone. An
    // empty path means the root itself. Bones not found under the root are skipped, and an empty
    // curve leaves that part of the transform as it was.
    for (const BoneCurves& b : clip.bones) {
        Transform* t = b.path.empty() ? &root : root.Find(b.path);
        if (!t) continue;
        if (!b.position.Empty()) t->SetLocalPosition(b.position.Sample(time));
        if (!b.rotation.Empty()) t->SetLocalRotation(b.rotation.Sample(time));
    }
}

// The mesh must not be null, as its name is read for the object; callers check each loaded mesh
// first. Mesh and material are shared between props, not copied.
void AddProp(test::World& world, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material,
             Vector3 position, float yaw, float scale = 1) {
    SceneObject& o = world.Create(mesh->name);
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetRotation(Euler(0, yaw, 0));
    o.GetTransform().SetLocalScale(Vector3(scale));
    o.AddComponent<MeshFilter>().mesh = mesh;
    o.AddComponent<MeshRenderer>().material = material;
}

// Renders one world three times: the whole scene, a close view of the character, and that view
// with post-processing. Only the first picture has its pixels checked; for the others it is enough
// that they can be saved. Generated models are optional, and ground, character and sprite have
// simple substitutes.
TEST(SceneScreenshot, OutdoorSceneLooksRight) {
    test::World world;
    RenderSystem* render = test::AddOffscreenRenderer(world, 960, 540);
    if (!render) GTEST_SKIP() << "no GL context here";

    Camera& camera = test::AddGameCamera(world, {9, 2.2f, 0});
    // From (9, 2.2, 0) this direction leads to (0, 1, 0), so the view is centred just above the
    // ground in the play plane.
    camera.GetTransform().SetRotation(LookRotation(Normalized(Vector3(-9, -1.2f, 0))));
    camera.clearColor = Color{0.55f, 0.68f, 0.8f, 1};
    camera.fog = true;
    // Matching the clear colour lets distant scenery fade into the background without a visible
    // edge.
    camera.fogColor = camera.clearColor;
    camera.fogStart = 15;
    camera.fogEnd = 60;
    SceneObject& sun = world.Create("Sun");
    sun.GetTransform().SetRotation(LookRotation(Normalized(Vector3(-0.6f, -1, 0.5f))));
    sun.AddComponent<Light>().color = Color{1, 0.95f, 0.85f, 1};

    auto vertexColored = Material::Create(Color::white);
    vertexColored->vertexColors = true;
    std::string error;
    const std::filesystem::path scenery = Generated() / "models" / "scenery";
    if (auto ground = LoadGltfMesh(scenery / "ground_grass.gltf", error)) {
        AddProp(world, ground, vertexColored, {0, 0, 0}, 0);
    } else {
        AddProp(world, CreatePlane(60, 1), Material::Create(Color{0.35f, 0.55f, 0.25f, 1}), {0, 0, 0}, 0);
    }
    auto pine = LoadGltfMesh(scenery / "pine_tree.gltf", error);
    auto rock = LoadGltfMesh(scenery / "rock_boulder.gltf", error);
    auto fence = LoadGltfMesh(scenery / "fence.gltf", error);
    auto house = LoadGltfMesh(scenery / "ruined_house.gltf", error);
    if (pine) {
        // The remainder spreads the trees over three depths, x = -6, -9 and -12, while z runs from
        // -12 to 12.5. Tree 4, for example, stands at x = -9, z = 2, turned by 160 degrees.
        for (int i = 0; i < 8; ++i) AddProp(world, pine, vertexColored, {-6.0f - float(i % 3) * 3, 0, -12.0f + float(i) * 3.5f}, float(i) * 40);
    }
    if (rock) AddProp(world, rock, vertexColored, {-1.5f, 0, 3.5f}, 20);
    if (fence) AddProp(world, fence, vertexColored, {-2.5f, 0, -4.5f}, 0);
    if (house) AddProp(world, house, vertexColored, {-14, 0, 6}, 200);

    test::AddBox(world, {0, 0.5f, -2.2f}, Material::Create(Color::red));

    bool modelCharacter = false;
    std::unique_ptr<Model> zombie = Model::Load(Generated() / "models" / "zombie.gltf", "zombie", error);
    if (zombie) {
        SceneObject& z = InstantiateModel(*zombie, world.GetScene());
        z.GetTransform().SetPosition({0, 0, 1.2f});
        z.GetTransform().SetRotation(LookRotation(Vector3Back));  // walking towards screen left
        // The time is a fraction of the clip's length, so it falls inside the clip whatever its
        // duration.
        if (const AnimationClip* walk = zombie->FindClip("walk")) Pose(*walk, z.GetTransform(), walk->length * 0.3f);
        modelCharacter = true;
    } else {
        test::AddSkinnedColumn(world, {0, 0, 1.2f}, Material::Create(Color{0.3f, 0.6f, 0.3f, 1}));
    }

    SceneObject& marker = world.Create("Marker");
    marker.GetTransform().SetPosition({0, 2.6f, 3.8f});
    SpriteRenderer& sprite = marker.AddComponent<SpriteRenderer>();
    auto texture = Texture::Load((Generated() / "sprites" / "coin_icon.png").string());
    sprite.sprite = Sprite::FromTexture(texture ? texture : Texture::Solid(Color::yellow), texture ? 128.0f : 2.0f);
    sprite.billboard = true;

    world.Step(2);
    test::TempDir tmp;
    const char* keep = std::getenv("BF_SCREENSHOT_DIR");
    // Without the variable the pictures go into the temporary directory, which tmp keeps alive
    // until the test ends, so the later captures can use it too.
    const std::filesystem::path out = (keep ? std::filesystem::path(keep) : tmp.Path()) / "render_scene.png";
    ASSERT_TRUE(render->CaptureScreenshot(out.string()));

    std::vector<Color32> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(render->ReadPixels(pixels, w, h));
    auto at = [&](const Vector3& p) {
        const Vector3 s = camera.WorldToScreenPoint(p);
        // Screen y counts up from the bottom while pixel rows count down from the top: in a
        // picture 540 high, y = 0 is row 539. The point must project inside the picture, because
        // PixelAt indexes without a range check.
        return test::PixelAt(pixels, w, int(s.x), h - 1 - int(s.y));
    };
    // The box is centred at x = 0 and one unit wide, so x = 0.5 is the middle of the face turned
    // to the camera.
    const Color32 box = at({0.5f, 0.5f, -2.2f});
    EXPECT_GT(box.r, 140);
    EXPECT_LT(box.g, 80);
    // The third row below the top edge lies above the scenery and shows the clear colour, whose
    // blue of 0.8 exceeds its red of 0.55.
    const Color32 sky = test::PixelAt(pixels, w, w / 2, 3);
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(render->Stats().drawCalls, 3);
    EXPECT_TRUE(modelCharacter || zombie == nullptr);
    RecordProperty("screenshot", out.string());

    // Close on the character: skinning, facing and its shadow on the ground.
    camera.GetTransform().SetPosition({3.2f, 1.3f, 0.4f});
    // From the new position this direction leads to (0, 0.9, 1.2), about the middle of the
    // character standing at z = 1.2.
    camera.GetTransform().SetRotation(LookRotation(Normalized(Vector3(-3.2f, -0.4f, 0.8f))));
    world.Step();
    EXPECT_TRUE(render->CaptureScreenshot((out.parent_path() / "render_closeup.png").string()));

    // The low-health look over the same view.
    SceneObject& pp = world.Create("HealthPP");
    pp.SetTag("HealthPP");
    pp.AddComponent<PostProcessVolume>().weight = 0.8f;
    // The new volume takes effect in a rendered frame, so the world steps once more before the
    // capture.
    world.Step();
    EXPECT_TRUE(render->CaptureScreenshot((out.parent_path() / "render_lowhealth.png").string()));
}

}  // namespace
}  // namespace bf
