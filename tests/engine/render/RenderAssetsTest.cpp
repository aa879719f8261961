/*
 * Checks materials loaded from JSON, meshes loaded from glTF, and meshes generated or merged in
 * code. Tests that go through the asset system use a fixture that points the global asset root at
 * a temporary directory and restores it afterwards; the rest call the loaders and mesh functions
 * directly. The geometry tests walk the index list triangle by triangle and use the sign of a dot
 * product to tell whether faces point outwards.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "RenderTestSupport.h"
#include "engine/data/Assets.h"
#include "engine/data/TypeRegistry.h"
#include "engine/render/CombineMeshes.h"
#include "engine/render/GltfMesh.h"
#include "engine/render/RenderTypes.h"

namespace bf {
namespace {

class RenderAssets : public ::testing::Test {
protected:
    // The materials folder is made here because opening an output stream does not create missing
    // directories. The rescan follows the new root so that lookups refer to it.
    RenderAssets() {
        RegisterRenderTypes(TypeRegistry::Get());
        std::filesystem::create_directories(dir.Path() / "materials");
        Assets::SetRoot(dir.Path());
        Assets::Rescan();
    }
    // The asset root outlives a single test, so it is put back for the ones that follow. This body
    // runs before the members are destroyed, so the root has moved away while dir still exists.
    ~RenderAssets() override {
        Assets::SetRoot(test::AssetsDir());
        Assets::Rescan();
    }
    void Write(const std::string& relative, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the rescan.
        std::ofstream(dir.Path() / relative) << text;
        Assets::Rescan();
    }
    test::TempDir dir;
    LogCapture log;
};

TEST_F(RenderAssets, MaterialFromJsonIsSharedByName) {
    Write("materials/bark.json", R"({"color": "#804020", "vertexColors": true, "blend": "Transparent", "lit": false})");
    Material* a = Assets::Load<Material>("@materials/bark");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Color32::FromColor(a->color), (Color32{0x80, 0x40, 0x20, 255}));
    EXPECT_TRUE(a->vertexColors);
    EXPECT_FALSE(a->lit);
    EXPECT_EQ(a->blend, BlendMode::Transparent);
    // A second load by the same name has to give the same object, not an equal copy.
    EXPECT_EQ(Assets::Load<Material>("@materials/bark"), a);
}

TEST_F(RenderAssets, BadMaterialFieldsAreReportedWithTheirPlace) {
    // One value that cannot be parsed, one field the material does not know and one good field.
    // The good one comes last, to show that reading goes on after an error.
    Write("materials/broken.json", R"({"color": "not a colour", "shininess": 3, "lit": false})");
    Material* m = Assets::Load<Material>("@materials/broken");
    ASSERT_NE(m, nullptr);  // usable, with defaults where the file is wrong
    EXPECT_EQ(m->color, Color::white);
    EXPECT_FALSE(m->lit);
    std::string all;
    // The messages are joined because the checks do not depend on which record carries which
    // detail.
    for (const LogRecord& r : log.Records()) all += r.message + "\n";
    EXPECT_NE(all.find("materials/broken.json"), std::string::npos) << all;
    EXPECT_NE(all.find("color"), std::string::npos) << all;
    EXPECT_NE(all.find("shininess"), std::string::npos) << all;

    // Text that is not JSON at all yields no material, unlike a single wrong field, which falls
    // back to its default.
    Write("materials/notjson.json", "{ nope");
    EXPECT_EQ(Assets::Load<Material>("@materials/notjson"), nullptr);
}

TEST_F(RenderAssets, GeneratedSceneryLoadsAsVertexColouredMesh) {
    const Mesh* tree = Assets::Load<Mesh>("@models/scenery/pine_tree");
    if (!tree) GTEST_SKIP() << "generated models are not built";
    EXPECT_EQ(tree->name, "pine_tree");
    EXPECT_TRUE(tree->IsValid());
    EXPECT_EQ(tree->colors.size(), tree->positions.size());
    EXPECT_EQ(tree->normals.size(), tree->positions.size());
    EXPECT_GT(tree->bounds.Size().y, 1.0f);
    EXPECT_NEAR(tree->bounds.Min().y, 0.0f, 0.3f);  // stands on the ground, y up
}

TEST(GltfMeshTest, UnreadableFilesNameThemselves) {
    test::TempDir dir;
    std::string error;
    EXPECT_EQ(LoadGltfMesh(dir.Path() / "missing.gltf", error), nullptr);
    EXPECT_NE(error.find("missing.gltf"), std::string::npos);
    // The JSON itself is valid, but POSITION refers to accessor 7 and the file defines no
    // accessors.
    std::ofstream(dir.Path() / "bad.gltf") << R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes": {"POSITION": 7}}]}],
        "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}]})";
    error.clear();
    EXPECT_EQ(LoadGltfMesh(dir.Path() / "bad.gltf", error), nullptr);
    EXPECT_NE(error.find("bad.gltf"), std::string::npos) << error;
}

TEST(CombineMeshesTest, KeepsVertexCountColoursAndPlacement) {
    const std::shared_ptr<Mesh> box = CreateBox();
    const Color colors[3] = {Color::red, Color::green, Color::blue};
    std::vector<CombineInstance> parts;
    for (int i = 0; i < 3; ++i) parts.push_back({box.get(), TRS({float(i) * 2, 0, 0}, QuaternionIdentity, Vector3(1)), colors[i]});
    // A mirrored part keeps facing out.
    parts.push_back({box.get(), TRS({0, 5, 0}, QuaternionIdentity, {-1, 1, 1}), std::nullopt});
    // A part without a mesh must add nothing, so the totals below stay at four boxes.
    parts.push_back({nullptr, Matrix4(1), std::nullopt});
    const std::shared_ptr<Mesh> combined = CombineMeshes(parts);

    const size_t n = box->positions.size();
    ASSERT_EQ(combined->positions.size(), 4 * n);
    EXPECT_EQ(combined->indices.size(), 4 * box->indices.size());
    ASSERT_EQ(combined->colors.size(), 4 * n);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(combined->colors[size_t(i) * n], colors[i]);
        // Parts are appended in order, so part i starts at vertex i * n; its first vertex is the
        // box's own, moved by 2 * i along x.
        EXPECT_EQ(combined->positions[size_t(i) * n], box->positions[0] + Vector3(float(i) * 2, 0, 0));
    }
    // The fourth part was given no colour and has to come out white, since the combined mesh
    // carries a colour for each vertex.
    EXPECT_EQ(combined->colors[3 * n], Color::white);
    EXPECT_NEAR(combined->bounds.Min().x, -0.5f, 1e-5f);
    // The last coloured box is centred at x = 4 and half a unit reaches to 4.5; likewise the
    // mirrored one at y = 5 reaches 5.5.
    EXPECT_NEAR(combined->bounds.Max().x, 4.5f, 1e-5f);
    EXPECT_NEAR(combined->bounds.Max().y, 5.5f, 1e-5f);
    for (size_t t = 0; t < combined->indices.size(); t += 3) {
        const Vector3 a = combined->positions[combined->indices[t]], b = combined->positions[combined->indices[t + 1]],
                      c = combined->positions[combined->indices[t + 2]];
        const Vector3 partCentre = t / box->indices.size() == 3 ? Vector3(0, 5, 0) : Vector3(float(t / box->indices.size()) * 2, 0, 0);
        // The cross product is the face normal, and its dot product with the offset from the
        // part's centre is positive when the face points out. Mirroring reverses the winding, so
        // the fourth part passes only if its index order was flipped back.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - partCentre), 0) << "triangle " << t / 3;
    }
}

TEST(PrimitivesTest, EverySolidIsClosedAndFacesOut) {
    const std::shared_ptr<Mesh> solids[] = {CreateBox(), CreateSphere(), CreateCapsule(), CreateCylinder()};
    for (const auto& m : solids) {
        SCOPED_TRACE(m->name);
        ASSERT_TRUE(m->IsValid());
        EXPECT_EQ(m->normals.size(), m->positions.size());
        for (size_t t = 0; t < m->indices.size(); t += 3) {
            const Vector3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]], c = m->positions[m->indices[t + 2]];
            // The solids are centred on the origin, so a + b + c points from the centre to the
            // triangle. A triangle without area gives zero and fails too.
            ASSERT_GT(glm::dot(glm::cross(b - a, c - a), a + b + c), 0) << "triangle " << t / 3;
        }
    }
    // The height of 2 includes the round caps.
    EXPECT_NEAR(CreateCapsule(0.5f, 2)->bounds.Size().y, 2, 1e-4f);
    EXPECT_NEAR(CreateSphere(1)->bounds.Size().x, 2, 1e-3f);
    const std::shared_ptr<Mesh> plane = CreatePlane(10, 4);
    // Four segments a side need five rows of five vertices.
    EXPECT_EQ(plane->positions.size(), 25u);
    const Vector3 a = plane->positions[plane->indices[0]], b = plane->positions[plane->indices[1]], c = plane->positions[plane->indices[2]];
    EXPECT_GT(glm::cross(b - a, c - a).y, 0);
}

}  // namespace
}  // namespace bf
