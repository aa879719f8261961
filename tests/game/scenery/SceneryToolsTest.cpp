/*
 * Tests the small scenery components, each in a world of its own made from GameOptions. Two of
 * them rework the hierarchy when called: MeshCombiner bakes the children into one mesh and
 * ChildCollector moves objects under itself. The others act as the world steps, so their tests
 * choose a frame time and count frames to reach a known moment. Input, Time and Application
 * settings are static and outlive a world, so the tests that change them put them back at the end.
 */
#include <gtest/gtest.h>

#include "../core/GameWorld.h"
#include "engine/core/Time.h"
#include "engine/input/Application.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "game/scenery/AnimationSpeedTester.h"
#include "game/scenery/ChildCollector.h"
#include "game/scenery/Disabler.h"
#include "game/scenery/MeshCombiner.h"
#include "game/scenery/Rotate.h"
#include "game/scenery/SpinAnimation.h"

namespace bf::test {
namespace {

// Gives the cube a material of its own, so the colour sits in the material and has to be baked
// into the vertices when cubes are merged under one shared material.
SceneObject& Cube(World& w, Transform& parent, Vector3 at, Color color) {
    SceneObject& o = w.Create("Cube", &parent);
    o.GetTransform().SetLocalPosition(at);
    o.AddComponent<MeshFilter>().SetPrimitive(PrimitiveType::Box);
    o.AddComponent<MeshRenderer>().material = Material::Create(color);
    return o;
}

// Compares red, green and blue only; a difference in alpha goes unnoticed.
bool NearColor(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f;
}

TEST(MeshCombiner, ThreeColouredCubesBecomeOneMeshWithTheirColoursInPlace) {
    World w(GameOptions());
    SceneObject& root = w.Create("Combiner");
    root.GetTransform().SetPosition({10, 0, 0});
    // The root is moved and turned so that the spaces differ: the second cube is at (3, 0, 0) for
    // the combiner but elsewhere in the world, and vertices baked in world space would fail the
    // centre check below.
    root.GetTransform().SetLocalRotation(Euler(0, 90, 0));
    auto& combiner = root.AddComponent<MeshCombiner>();
    const Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) Cube(w, root.GetTransform(), {float(i) * 3, 0, 0}, colors[i]);
    // Filters that draw nothing come first: they must not shift the colours.
    SceneObject& noRenderer = w.Create("No renderer", &root.GetTransform());
    noRenderer.AddComponent<MeshFilter>().SetPrimitive(PrimitiveType::Box);
    SceneObject& noMesh = w.Create("No mesh", &root.GetTransform());
    noMesh.AddComponent<MeshFilter>();
    noMesh.AddComponent<MeshRenderer>();
    // Both calls move to the front, so the order becomes noMesh, noRenderer, then the three cubes.
    // A combiner that counted the skipped filters when picking colours would be off by two.
    noRenderer.GetTransform().SetSiblingIndex(0);
    noMesh.GetTransform().SetSiblingIndex(0);

    auto shared = Material::Create(Color::white);
    std::shared_ptr<Mesh> mesh = combiner.Combine(shared);
    ASSERT_NE(mesh, nullptr);
    const size_t perCube = SharedPrimitive(PrimitiveType::Box)->VertexCount();
    // The box without a renderer has a mesh too, but it must not be merged; otherwise there would
    // be four boxes' worth of vertices.
    ASSERT_EQ(mesh->VertexCount(), 3 * perCube);
    for (int i = 0; i < 3; ++i) {
        Vector3 centre(0);
        // Cube i owns the block of vertices starting at i * perCube, in sibling order. The mean of
        // a box's vertices is its centre, so for i = 2 the average should be (6, 0, 0).
        for (size_t v = 0; v < perCube; ++v) {
            EXPECT_TRUE(NearColor(mesh->colors[size_t(i) * perCube + v], colors[i]));
            centre += mesh->positions[size_t(i) * perCube + v];
        }
        EXPECT_LT(Distance(centre / float(perCube), Vector3(float(i) * 3, 0, 0)), 1e-4f) << "in the combiner's space";
    }
    EXPECT_EQ(root.GetComponent<MeshFilter>()->mesh, mesh);
    EXPECT_EQ(root.GetComponent<MeshRenderer>()->material, shared);
    // Counting the root's own, five renderers would be found if those of the three merged cubes
    // were still in place; two means they no longer draw beside the combined mesh.
    EXPECT_EQ(root.FindAllInChildren<MeshRenderer>().size(), 2u) << "the combined one and the one without a mesh";
    EXPECT_NE(noRenderer.GetComponent<MeshFilter>(), nullptr);
}

TEST(MeshCombiner, VertexColouredPartsKeepTheirColoursTimesTheMaterial) {
    World w(GameOptions());
    SceneObject& root = w.Create("Combiner");
    auto& combiner = root.AddComponent<MeshCombiner>();
    SceneObject& part = Cube(w, root.GetTransform(), {0, 0, 0}, {0.5f, 1, 1, 1});
    // Paints a copy, because SharedPrimitive hands out the mesh that other boxes use as well.
    auto painted = std::make_shared<Mesh>(*SharedPrimitive(PrimitiveType::Box));
    painted->colors.assign(painted->VertexCount(), Color{0.2f, 0.4f, 0.6f, 1});
    part.GetComponent<MeshFilter>()->mesh = painted;
    part.GetComponent<MeshRenderer>()->material->vertexColors = true;
    std::shared_ptr<Mesh> mesh = combiner.Combine(nullptr);
    ASSERT_NE(mesh, nullptr);
    // Vertex colour times material colour per channel: 0.2 * 0.5 = 0.1, 0.4 * 1 = 0.4, 0.6 * 1 =
    // 0.6.
    EXPECT_TRUE(NearColor(mesh->colors[0], {0.1f, 0.4f, 0.6f, 1}));
}

TEST(MeshCombiner, FileNamesArePlainNames) {
    World w(GameOptions());
    auto& c = w.Create("Combiner").AddComponent<MeshCombiner>();
    // The empty name and names with a slash or a dot are refused, which rules out paths and
    // extensions; letters, digits, underscore and hyphen pass.
    for (const char* bad : {"", "../x", "a/b", "forest.gltf", "/etc/x"}) {
        c.fileName = bad;
        EXPECT_FALSE(c.HasValidFileName()) << bad;
    }
    c.fileName = "Sandbox_forest-1";
    EXPECT_TRUE(c.HasValidFileName());
}

TEST(ChildCollector, GathersMatchesButNeverItselfOrItsAncestors) {
    World w(GameOptions());
    // The parent and the collector both match the prefix on purpose. Moving either under the
    // collector would make a loop in the hierarchy.
    SceneObject& top = w.Create("Pine grove");
    SceneObject& collector = w.Create("Pine holder", &top.GetTransform());
    auto& c = collector.AddComponent<ChildCollector>();
    c.startsWith = "Pine";
    SceneObject& a = w.Create("Pine A");
    a.GetTransform().SetPosition({1, 2, 3});
    SceneObject& other = w.Create("Rock");
    SceneObject& b = w.Create("Pine B", &other.GetTransform());
    SceneObject& hidden = w.Create("Pine hidden");
    hidden.SetActive(false);

    std::vector<SceneObject*> moved = c.Collect();
    EXPECT_EQ(moved, (std::vector<SceneObject*>{&a, &b}));
    EXPECT_EQ(a.GetTransform().Parent(), &collector.GetTransform());
    EXPECT_EQ(b.GetTransform().Parent(), &collector.GetTransform());
    // The object keeps its world position when it changes parent; its local position is what gets
    // adjusted.
    EXPECT_EQ(a.GetTransform().Position(), Vector3(1, 2, 3));
    EXPECT_EQ(collector.GetTransform().Parent(), &top.GetTransform());
    EXPECT_EQ(top.GetTransform().Parent(), nullptr);
    EXPECT_EQ(hidden.GetTransform().Parent(), nullptr);

    // A search without matches returns an empty list and leaves the objects gathered earlier where
    // they are.
    c.startsWith = "Oak";
    EXPECT_TRUE(c.Collect().empty());
    EXPECT_EQ(collector.GetTransform().Children().size(), 2u);
    EXPECT_EQ(other.GetTransform().Children().size(), 0u);
}

TEST(SpinAnimation, SpinAndBobRepeatAfterTheirPeriod) {
    World w(GameOptions({.frameTime = 1.0f / 50}));
    SceneObject& o = w.Create("Coin");
    o.GetTransform().SetPosition({0, 1, 0});
    auto& spin = o.AddComponent<SpinAnimation>();
    spin.spinSpeed = 90;                       // a turn in 4 s
    spin.jugleSpeed = std::numbers::pi_v<float>;  // a bob in 2 s
    spin.jugleAplitude = 0.25f;
    // Called by hand after the position and speeds are set, so that it runs with these values.
    spin.OnCreate();
    w.Step();
    const Vector3 p0 = o.GetTransform().Position();
    const Quaternion q0 = o.GetTransform().Rotation();
    float lo = 10, hi = -10;
    // 200 frames of 1/50 s make 4 s: one whole turn at 90 degrees a second and two whole bobs of 2
    // s, so the object must end in the pose sampled before the loop.
    for (int i = 0; i < 200; ++i) {
        w.Step();
        lo = std::min(lo, o.GetTransform().Position().y);
        hi = std::max(hi, o.GetTransform().Position().y);
        EXPECT_NEAR(o.GetTransform().Position().x, 0, 1e-4f);
    }
    EXPECT_LT(Distance(o.GetTransform().Position(), p0), 1e-3f);
    EXPECT_TRUE(QuatEquals(o.GetTransform().Rotation(), q0));
    // The bob swings by its amplitude to both sides of the starting height: 1 + 0.25 and 1 - 0.25.
    EXPECT_NEAR(hi, 1.25f, 1e-3f);
    EXPECT_NEAR(lo, 0.75f, 1e-3f);
}

TEST(SpinAnimation, WithoutBobbingItOnlySpins) {
    World w(GameOptions());
    SceneObject& o = w.Create("Coin");
    o.GetTransform().SetPosition({2, 1, 0});
    o.AddComponent<SpinAnimation>().jugleSpeed = 0;
    w.Step(30);
    EXPECT_EQ(o.GetTransform().Position(), Vector3(2, 1, 0));
    EXPECT_FALSE(QuatEquals(o.GetTransform().Rotation(), QuaternionIdentity));
}

TEST(Rotate, AtItsDefaultTurnsOnceASecondAboutItsForwardAxis) {
    World w(GameOptions({.frameTime = 1.0f / 60}));
    SceneObject& o = w.Create("Wheel");
    o.AddComponent<Rotate>();
    w.Step(15);
    EXPECT_NEAR(glm::dot(o.GetTransform().Forward(), Vector3(0, 0, 1)), 1, 1e-5f);
    // After 15 of 60 frames the up axis lies along x. The absolute value leaves the direction of
    // the turn open; the forward axis must not have moved at all.
    EXPECT_NEAR(std::abs(o.GetTransform().Up().x), 1, 1e-3f) << "a quarter turn after a quarter second";
    w.Step(45);
    EXPECT_NEAR(glm::dot(o.GetTransform().Up(), Vector3(0, 1, 0)), 1, 1e-4f);
}

TEST(Disabler, HidesItsObjectWhereAMouseIsPresent) {
    for (bool mouse : {true, false}) {
        World w(GameOptions());
        Input::SetMousePresent(mouse);
        SceneObject& o = w.Create("Touch hint");
        o.AddComponent<Disabler>();
        w.Step();
        EXPECT_EQ(o.ActiveSelf(), !mouse);
    }
    // The flag is static, and the loop's last pass left it false.
    Input::SetMousePresent(true);
}

TEST(AnimationSpeedTester, ImposesTimeScaleAndFrameRateAndWalksAlongZ) {
    World w(GameOptions({.frameTime = 0.02f}));
    SceneObject& o = w.Create("Walker");
    auto& t = o.AddComponent<AnimationSpeedTester>();
    t.speed = 2;
    t.timeScale = 0.5f;
    t.targetFrameRate = 30;
    t.OnCreate();
    w.Step(11);
    EXPECT_EQ(Application::targetFrameRate, 30);
    EXPECT_EQ(Time::timeScale, 0.5f);
    // Ten frames at half time give 10 * 0.02 * 0.5 * 2 = 0.2 and one frame at full time gives
    // 0.04, so about 0.24 is expected. The leeway of 0.03 also admits eleven half-time frames,
    // 0.22.
    EXPECT_NEAR(o.GetTransform().Position().z, 10 * 0.02f * 0.5f * 2 + 0.02f * 2 * 1, 0.03f);
    EXPECT_EQ(o.GetTransform().Position().x, 0);
    // Both settings are static and would otherwise slow down and cap whatever runs next.
    Time::timeScale = 1;
    Application::targetFrameRate = -1;
}

}  // namespace
}  // namespace bf::test
