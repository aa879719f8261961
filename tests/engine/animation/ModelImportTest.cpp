/*
 * Builds a small skinned and animated glTF in memory, writes it to a temporary folder and checks
 * what Model::Load and InstantiateModel make of it. GltfBuilder appends its binary data to one
 * shared buffer and passes plain indices around, so the order in which Rig adds things decides the
 * numbers that the links and the expectations use. The first test follows that rig from file and
 * sidecar to a clip, a bone tree and a skinned mesh. The others check that unusable files give an
 * error starting with their name, and that the generated zombie, where the build has one, carries
 * its bones and clips.
 */
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cstring>
#include <fstream>

#include "TestPaths.h"
#include "World.h"
#include "engine/animation/Model.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace bf {
namespace {

// A two-bone glTF: Root > Hips > Spine, Root > Body (skinned triangle), one animation.
class GltfBuilder {
public:
    // Accessor writes into buffer 0, so that buffer has to exist before the first call.
    GltfBuilder() {
        m.asset.version = "2.0";
        m.buffers.emplace_back();
    }
    template <class T>
    int Accessor(const std::vector<T>& data, int componentType, int type, size_t count) {
        // Padding to four bytes keeps float data aligned after shorter data, as glTF requires. In
        // Rig the three 16-bit indices end at byte 114, so the matrices after them start at 116.
        auto& bytes = m.buffers[0].data;
        while (bytes.size() % 4) bytes.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = bytes.size();
        // The length is in bytes, while the accessor's count below is in whole elements: nine
        // floats make 36 bytes but three VEC3 elements.
        view.byteLength = data.size() * sizeof(T);
        bytes.resize(bytes.size() + view.byteLength);
        std::memcpy(bytes.data() + view.byteOffset, data.data(), view.byteLength);
        m.bufferViews.push_back(view);
        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(m.bufferViews.size()) - 1;
        a.componentType = componentType;
        a.type = type;
        a.count = count;
        m.accessors.push_back(a);
        return static_cast<int>(m.accessors.size()) - 1;
    }
    // The returned index is what children, joints and animation targets refer to. An empty
    // translation leaves the node at its parent's origin.
    int Node(const std::string& name, std::vector<double> translation = {}) {
        tinygltf::Node n;
        n.name = name;
        n.translation = std::move(translation);
        m.nodes.push_back(n);
        return static_cast<int>(m.nodes.size()) - 1;
    }

    tinygltf::Model Rig() {
        // The declarators run from left to right, which gives Root 0, Hips 1, Spine 2 and Body 3;
        // the import test relies on Root being node 0.
        const int root = Node("Root"), hips = Node("Hips", {0, 1, 0}), spine = Node("Spine", {0, 0.5, 0}),
                  body = Node("Body");
        m.nodes[size_t(root)].children = {hips, body};
        m.nodes[size_t(hips)].children = {spine};
        tinygltf::Primitive p;
        // The first vertex sits at the hips' height of 1, the other two at the spine's height of 1
        // + 0.5 = 1.5.
        p.attributes["POSITION"] = Accessor(std::vector<float>{0, 1, 0, 0.1f, 1.5f, 0, -0.1f, 1.5f, 0},
                                            TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 3);
        // These numbers index the skin's joint list, not the nodes: 0 is Hips and 1 is Spine,
        // although their node indices are 1 and 2.
        p.attributes["JOINTS_0"] = Accessor(std::vector<uint16_t>{0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0},
                                            TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, 3);
        // Unnormalized weights: the last vertex is shared half and half.
        p.attributes["WEIGHTS_0"] = Accessor(std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 2, 2, 0, 0},
                                             TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, 3);
        p.indices = Accessor(std::vector<uint16_t>{0, 1, 2}, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, 3);
        p.mode = TINYGLTF_MODE_TRIANGLES;
        tinygltf::Mesh mesh;
        mesh.name = "body";
        mesh.primitives.push_back(p);
        m.meshes.push_back(mesh);
        m.nodes[size_t(body)].mesh = 0;
        m.nodes[size_t(body)].skin = 0;
        tinygltf::Skin skin;
        skin.joints = {hips, spine};
        // The matrices are stored column by column, so the translation is in the last four numbers
        // of each. They move by -1 and -1.5 in y, undoing the bind heights of Hips and Spine, and
        // stand in the order of the joints above.
        skin.inverseBindMatrices = Accessor(std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1,
                                                               1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1.5f, 0, 1},
                                            TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, 2);
        m.skins.push_back(skin);

        tinygltf::Animation wave;
        wave.name = "wave";
        const int times = Accessor(std::vector<float>{0, 1}, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, 2);
        // A quaternion holds the sine and cosine of half the angle; for 90 degrees both are those
        // of 45 degrees, the square root of one half.
        const float s = std::sqrt(0.5f);
        // glTF stores quaternions as x, y, z, w: identity, then 90 degrees about z.
        const int rot = Accessor(std::vector<float>{0, 0, 0, 1, 0, 0, s, s}, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                 TINYGLTF_TYPE_VEC4, 2);
        const int pos = Accessor(std::vector<float>{0, 1, 0, 0, 2, 0}, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 2);
        // Adds one sampler and the channel that uses it, so the sampler index is the one just
        // pushed. Both channels below share the key times 0 and 1.
        auto channel = [&](int node, const char* path, int output, const char* interpolation) {
            tinygltf::AnimationSampler sampler;
            sampler.input = times;
            sampler.output = output;
            sampler.interpolation = interpolation;
            wave.samplers.push_back(sampler);
            tinygltf::AnimationChannel c;
            c.sampler = static_cast<int>(wave.samplers.size()) - 1;
            c.target_node = node;
            c.target_path = path;
            wave.channels.push_back(c);
        };
        // The two interpolations differ on purpose: between the keys the spine turns gradually,
        // while the hips hold their first position until the second key.
        channel(spine, "rotation", rot, "LINEAR");
        channel(hips, "translation", pos, "STEP");
        m.animations.push_back(wave);
        tinygltf::Scene scene;
        scene.nodes = {root};
        m.scenes.push_back(scene);
        m.defaultScene = 0;
        // Returns a copy of the builder's model. Rig expects a fresh builder, because its mesh and
        // skin links are fixed at index 0 and the nodes are appended.
        return m;
    }

    tinygltf::Model m;
};

// Takes the model by value because the writer wants a pointer to a mutable one. The flags embed
// the buffer as text in the .gltf, so a single file is enough for the import.
void Write(const std::filesystem::path& file, tinygltf::Model m) {
    tinygltf::TinyGLTF writer;
    ASSERT_TRUE(writer.WriteGltfSceneToFile(&m, file.string(), false, true, false, false));
}

TEST(ModelImport, NodesSkinAndClipsWithTheSidecar) {
    test::TempDir dir;
    const auto file = dir.Path() / "rig.gltf";
    Write(file, GltfBuilder().Rig());
    // The sidecar shares the model's stem, rig. Its events are out of order and one lies past the
    // length of 1.25, to exercise sorting and clamping. The temporary stream closes at the end of
    // the statement, so the text is on disk before Load runs.
    std::ofstream(dir.Path() / "rig.clips.json") << R"({"model": "rig.gltf", "clips": {"wave": {
        "length": 1.25, "loop": true,
        "events": [{"time": 2, "function": "AnimationEnd", "string": "wave"}, {"time": 0.5, "function": "Count", "int": 3}]}}})";
    std::string error;
    auto model = Model::Load(file, "models/rig.gltf", error);
    ASSERT_TRUE(model) << error;

    ASSERT_EQ(model->nodes.size(), 4u);
    EXPECT_EQ(model->nodes[0].name, "Root");
    // Bone paths start below the root node, so Root itself is not part of them; the clip's curves
    // are looked up by the same paths.
    EXPECT_EQ(model->nodes[model->FindNode("Spine")].path, "Hips/Spine");
    const AnimationClip* wave = model->FindClip("wave");
    ASSERT_TRUE(wave);
    EXPECT_TRUE(wave->loop);
    // The length comes from the sidecar: the last animation key is already at 1.
    EXPECT_FLOAT_EQ(wave->length, 1.25f);
    ASSERT_EQ(wave->events.size(), 2u);
    // Count is listed second in the sidecar but comes first here, since events are ordered by
    // time: 0.5 before 1.25.
    EXPECT_EQ(wave->events[0].function, "Count");
    EXPECT_EQ(wave->events[0].intArg, 3);
    EXPECT_EQ(wave->events[0].arg, EventArgKind::Int);
    EXPECT_EQ(wave->events[1].arg, EventArgKind::String);
    EXPECT_FLOAT_EQ(wave->events[1].time, 1.25f);  // held inside the clip
    EXPECT_EQ(wave->events[1].stringArg, "wave");
    const BoneCurves* spine = wave->FindBone("Hips/Spine");
    ASSERT_TRUE(spine);
    // Halfway between no turn and 90 degrees about z is 45 degrees; comparing by angle also
    // accepts a quaternion of opposite sign.
    EXPECT_NEAR(Angle(spine->rotation.Sample(0.5f), AngleAxis(45, Vector3Forward)), 0, 0.01f);
    // At 0.9 a linear curve would already be at y 1.9.
    EXPECT_EQ(wave->FindBone("Hips")->position.Sample(0.9f), Vector3(0, 1, 0));  // STEP keys

    test::World world;
    SceneObject& root = InstantiateModel(*model, world.GetScene());
    Transform* spineBone = root.GetTransform().Find("Hips/Spine");
    ASSERT_TRUE(spineBone);
    // The world height adds up along the chain: Hips at 1 plus Spine at 0.5.
    EXPECT_NEAR(spineBone->Position().y, 1.5f, 1e-5f);
    auto* skinned = root.FindInChildren<SkinnedMeshRenderer>();
    ASSERT_TRUE(skinned);
    ASSERT_EQ(skinned->bones.size(), 2u);
    EXPECT_EQ(skinned->bones[1].Get(), spineBone);
    // glm indexes by column and then row: second bone, fourth column, y, which is the spine's
    // -1.5.
    EXPECT_FLOAT_EQ(skinned->inverseBindMatrices[1][3][1], -1.5f);
    EXPECT_EQ(skinned->mesh->boneIndices[2], glm::u16vec4(0, 1, 0, 0));
    // The file's weights 2 and 2 are divided by their sum of 4.
    EXPECT_EQ(skinned->mesh->boneWeights[2], Vector4(0.5f, 0.5f, 0, 0));
    // The rig has no NORMAL attribute, so the importer has to supply one normal per vertex.
    EXPECT_EQ(skinned->mesh->normals.size(), 3u);
}

TEST(ModelImport, UnusableFilesAreRefusedWithTheirName) {
    test::TempDir dir;
    std::ofstream(dir.Path() / "broken.gltf") << "{ not json";
    // A buffer outside the model's folder is never read.
    auto outside = GltfBuilder().Rig();
    // With embedding off, the writer stores the buffer under this URI relative to the .gltf, so it
    // lands one level above models.
    outside.buffers[0].uri = "../secret.bin";
    std::filesystem::create_directories(dir.Path() / "models");
    {
        tinygltf::TinyGLTF writer;
        ASSERT_TRUE(writer.WriteGltfSceneToFile(&outside, (dir.Path() / "models/escape.gltf").string(), false, false,
                                                false, false));
    }
    // The buffer does exist, so the refusal below can't be put down to a missing file.
    ASSERT_TRUE(std::filesystem::exists(dir.Path() / "secret.bin"));
    for (const char* name : {"broken.gltf", "models/escape.gltf", "missing.gltf"}) {
        std::string error;
        EXPECT_FALSE(Model::Load(dir.Path() / name, name, error)) << name;
        // Searching backwards from position 0 can match just at the start, so this tests that the
        // message begins with the name as it was passed in.
        EXPECT_EQ(error.rfind(std::string(name) + ": ", 0), 0u) << error;
    }
}

TEST(ModelImport, GeneratedZombieHasItsSkeletonAndClips) {
    const auto file = std::filesystem::path(BF_GENERATED_DIR) / "models/zombie.gltf";
    // The model comes from a build step that may not have run, so its absence skips the test
    // instead of failing it.
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "the zombie model is not generated in this build";
    std::string error;
    auto model = Model::Load(file, "models/zombie.gltf", error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->skins.size(), 1u);
    EXPECT_EQ(model->skins[0].joints.size(), 19u);
    EXPECT_EQ(model->nodes[model->FindNode("LeftToes")].path, "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot/LeftToes");
    for (const char* clip : {"idle", "walk", "run", "limp_walk", "crawl", "attack1", "attack2", "flinch", "eat",
                             "getup_back", "getup_belly"})
        EXPECT_TRUE(model->FindClip(clip)) << clip;
    const AnimationClip* attack = model->FindClip("attack1");
    ASSERT_TRUE(attack && !attack->events.empty());
    EXPECT_FALSE(attack->loop);
    EXPECT_EQ(attack->events.back().function, "AnimationEnd");
    EXPECT_EQ(attack->events.back().stringArg, "attack_1");
    // The closing event sits exactly on the clip's end, so an importer that dropped events at the
    // boundary would fail here.
    EXPECT_FLOAT_EQ(attack->events.back().time, attack->length);
}

}  // namespace
}  // namespace bf
