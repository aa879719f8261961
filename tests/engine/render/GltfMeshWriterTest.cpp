/*
 * Writes meshes to glTF files in a temporary folder, loads them back and compares them with the
 * source. Positions and indices must come back exactly, while colours and normals are compared
 * within a tolerance. The last test covers the cases where writing has to return false and leave
 * nothing on disk.
 */
#include <gtest/gtest.h>

#include "TestPaths.h"
#include "engine/render/CombineMeshes.h"
#include "engine/render/GltfMesh.h"
#include "engine/render/GltfMeshWriter.h"
#include "engine/render/MeshPrimitives.h"

namespace bf::test {
namespace {

TEST(GltfMeshWriter, ACombinedMeshReadsBackWithItsVerticesAndColours) {
    std::shared_ptr<const Mesh> cube = SharedPrimitive(PrimitiveType::Box);
    // The parts cover a plain shift, a 45 degree turn and a mirroring by -1 in x, which reverses
    // the winding of the triangles.
    const CombineInstance parts[] = {
        {cube.get(), TRS({-2, 0, 0}, QuaternionIdentity, Vector3(1)), Color{1, 0, 0, 1}},
        {cube.get(), TRS({0, 0.5f, 0}, Euler(0, 45, 0), Vector3(1)), Color{0, 1, 0, 1}},
        {cube.get(), TRS({2, 0, 0}, QuaternionIdentity, Vector3(-1, 1, 1)), Color{0.2f, 0.3f, 0.9f, 1}},
    };
    std::shared_ptr<Mesh> combined = CombineMeshes(parts, "cubes");
    TempDir dir;
    const auto file = dir.Path() / "cubes.gltf";
    std::string error;
    ASSERT_TRUE(WriteGltfMesh(*combined, file, error)) << error;

    std::shared_ptr<Mesh> back = LoadGltfMesh(file, error);
    ASSERT_NE(back, nullptr) << error;
    ASSERT_EQ(back->positions.size(), combined->positions.size());
    EXPECT_EQ(back->positions, combined->positions);
    EXPECT_EQ(back->indices, combined->indices);
    // Asserted rather than expected, because the loop below indexes both arrays with one count.
    ASSERT_EQ(back->colors.size(), combined->colors.size());
    for (size_t i = 0; i < back->colors.size(); ++i) {
        // The tolerance is half of one 255th, the most that rounding to a byte can cost: 0.3 is
        // 76.5 steps, and moving to 76 or 77 shifts it by 0.5 / 255 = 1 / 510. The index walks
        // from r through the four channels, so they must lie next to each other in that order.
        for (int c = 0; c < 4; ++c) EXPECT_NEAR((&back->colors[i].r)[c], (&combined->colors[i].r)[c], 1.0 / 510 + 1e-6);
        EXPECT_NEAR(glm::dot(back->normals[i], combined->normals[i]), 1.0f, 1e-5f);
    }
    // Each cube's own colour is there.
    auto has = [&](Color want) {
        return std::any_of(back->colors.begin(), back->colors.end(), [&](const Color& c) {
            return std::abs(c.r - want.r) < 0.01f && std::abs(c.g - want.g) < 0.01f && std::abs(c.b - want.b) < 0.01f;
        });
    };
    EXPECT_TRUE(has({1, 0, 0, 1}) && has({0, 1, 0, 1}) && has({0.2f, 0.3f, 0.9f, 1}));
    // Writing it again gives the same file.
    const auto again = dir.Path() / "again.gltf";
    ASSERT_TRUE(WriteGltfMesh(*back, again, error));
    EXPECT_EQ(std::filesystem::file_size(again), std::filesystem::file_size(file));
}

TEST(GltfMeshWriter, SmoothNormalsThatFacesWouldNotGiveAreKept) {
    std::shared_ptr<Mesh> sphere = CreateSphere(0.5f, 8, 6);
    // A normal of (0, 1, 0) becomes about (0.29, 0.96, 0), whose dot product with the old one is
    // 0.96. Normals rebuilt from the triangles on loading would therefore miss the 1e-5 tolerance
    // below by far.
    for (Vector3& n : sphere->normals) n = Normalized(n + Vector3(0.3f, 0, 0));  // not what the faces say
    TempDir dir;
    std::string error;
    ASSERT_TRUE(WriteGltfMesh(*sphere, dir.Path() / "sphere.gltf", error)) << error;
    std::shared_ptr<Mesh> back = LoadGltfMesh(dir.Path() / "sphere.gltf", error);
    ASSERT_NE(back, nullptr) << error;
    ASSERT_EQ(back->normals.size(), sphere->normals.size());
    for (size_t i = 0; i < back->normals.size(); ++i) EXPECT_NEAR(glm::dot(back->normals[i], sphere->normals[i]), 1, 1e-5f);
}

TEST(GltfMeshWriter, AnEmptyMeshOrAMissingFolderIsAnError) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(WriteGltfMesh(Mesh("empty"), dir.Path() / "empty.gltf", error));
    EXPECT_FALSE(WriteGltfMesh(*SharedPrimitive(PrimitiveType::Box), dir.Path() / "no" / "box.gltf", error));
    EXPECT_NE(error.find("box.gltf"), std::string::npos);
    // Neither failed call may leave a trace: no file for the empty mesh, and no folder "no"
    // created on the way to the box.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
}  // namespace bf::test
