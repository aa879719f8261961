// Scenery meshes: low-poly, coloured, wound outward, at the sizes the levels are laid out for.
#include "ModelPose.h"

#include <gtest/gtest.h>

namespace bf::test {
namespace {

// The size limits apply to each axis separately and are inclusive. The root is the expected name
// of the scene's first node and also the test's name suffix.
struct SceneryCase {
    std::string file, root;
    glm::vec3 minSize, maxSize;  // extent of the bounds, metres
    bool closed;                 // a solid with an inside; the ground tile is an open sheet
};
void PrintTo(const SceneryCase& c, std::ostream* os) { *os << c.file; }


class Scenery : public ::testing::TestWithParam<SceneryCase> {};

TEST_P(Scenery, IsALowPolyColouredMeshOfItsSize) {
    const SceneryCase& c = GetParam();
    const tinygltf::Model& model = LoadGenerated("scenery/" + c.file).model;
    ASSERT_EQ(model.meshes.size(), 1u);
    EXPECT_EQ(model.nodes.at(size_t(model.scenes.at(0).nodes.at(0))).name, c.root);
    EXPECT_TRUE(model.skins.empty());
    const tinygltf::Primitive& mesh = model.meshes[0].primitives.at(0);
    // Ends the test before the at() calls below could throw on a missing attribute.
    ASSERT_TRUE(mesh.attributes.count("POSITION") && mesh.attributes.count("NORMAL") && mesh.attributes.count("COLOR_0"));
    std::vector<float> positions = ReadAccessor<float>(model, mesh.attributes.at("POSITION"));
    std::vector<float> normals = ReadAccessor<float>(model, mesh.attributes.at("NORMAL"));
    std::vector<uint32_t> indices = ReadAccessor<uint32_t>(model, mesh.indices);
    size_t triangles = indices.size() / 3;
    EXPECT_GE(triangles, 30u);
    EXPECT_LE(triangles, 1200u);
    // The bounds start inside out, so the first vertex sets both. With no vertices the size would
    // be hugely negative and fail the minimum.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (size_t i = 0; i + 2 < positions.size(); i += 3) {
        glm::vec3 p(positions[i], positions[i + 1], positions[i + 2]);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    glm::vec3 size = hi - lo;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(size[axis], c.minSize[axis]) << "axis " << axis;
        EXPECT_LE(size[axis], c.maxSize[axis]) << "axis " << axis;
    }
    // This is only an upper limit: a model may reach below the ground but may not float above it.
    EXPECT_LT(lo.y, 0.05f) << "stands on the ground";
    EXPECT_EQ(WindingMismatches(positions, normals, indices), 0);
    // The signed volume of an open sheet depends on where the origin lies, so it says nothing
    // about its winding. The ground is tested by its normals instead.
    if (c.closed) {
        EXPECT_GT(SignedVolume(positions, indices), 0.0);
    } else {
        // Starting at 1 and stepping by 3 visits the y component of each normal. For a unit
        // normal, more than 0.5 means less than 60 degrees from straight up.
        for (size_t i = 1; i < normals.size(); i += 3) ASSERT_GT(normals[i], 0.5f) << "the ground faces up";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Items, Scenery,
    ::testing::Values(SceneryCase{"pine_tree.gltf", "PineTree", {2, 6, 2}, {5, 10, 5}, true},
                      SceneryCase{"broadleaf_tree.gltf", "BroadleafTree", {3, 5, 3}, {7, 9, 7}, true},
                      SceneryCase{"rock_boulder.gltf", "RockBoulder", {0.8f, 0.6f, 0.7f}, {2, 1.5f, 2}, true},
                      SceneryCase{"rock_slab.gltf", "RockSlab", {1.5f, 0.3f, 1}, {3, 1, 2.2f}, true},
                      SceneryCase{"fence.gltf", "Fence", {2.3f, 1, 0.1f}, {3, 1.4f, 0.4f}, true},
                      SceneryCase{"ruined_house.gltf", "RuinedHouse", {5.5f, 1.5f, 4.5f}, {7, 3.5f, 6}, true},
                      SceneryCase{"ground_grass.gltf", "GroundGrass", {19.9f, 0.05f, 19.9f}, {20.1f, 0.6f, 20.1f},
                                  false}),
    [](const auto& info) { return info.param.root; });

// Compares the two rocks vertex by vertex after removing their scale, which requires both to list
// their vertices in the same order.
TEST(SceneryVariants, SeedsMakeTheRocksDiffer) {
    const tinygltf::Model& a = LoadGenerated("scenery/rock_boulder.gltf").model;
    const tinygltf::Model& b = LoadGenerated("scenery/rock_slab.gltf").model;
    std::vector<float> pa = ReadAccessor<float>(a, a.meshes[0].primitives[0].attributes.at("POSITION"));
    std::vector<float> pb = ReadAccessor<float>(b, b.meshes[0].primitives[0].attributes.at("POSITION"));
    // The loop below runs over the first array's size and indexes both, so unequal sizes must stop
    // the test.
    ASSERT_EQ(pa.size(), pb.size());
    // Same lattice, other seed and size: the shapes must not be scaled copies.
    glm::vec3 sa = glm::vec3(pa[0], pa[1], pa[2]), sb = glm::vec3(pb[0], pb[1], pb[2]);
    int differing = 0;
    for (size_t i = 0; i + 2 < pa.size(); i += 3) {
        // Dividing by the first vertex, axis by axis, cancels plain scaling: x values 0.2 and 0.4
        // in one rock and 0.4 and 0.8 in its double both give a ratio of 2 for the second vertex.
        // The floor of 0.001 prevents division by zero.
        glm::vec3 ra = glm::vec3(pa[i], pa[i + 1], pa[i + 2]) / glm::max(glm::abs(sa), 1e-3f);
        glm::vec3 rb = glm::vec3(pb[i], pb[i + 1], pb[i + 2]) / glm::max(glm::abs(sb), 1e-3f);
        differing += glm::length(ra - rb) > 0.05f;
    }
    // Dividing by 3 gives the vertex count and by 2 half of it, so of 100 vertices at least 51
    // must differ.
    EXPECT_GT(differing, int(pa.size() / 3 / 2));
}

}  // namespace
}  // namespace bf::test
