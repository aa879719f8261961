// The generated characters and scenery, read back as the engine's importer will read them.
#include "ModelPose.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace bf::test {
namespace {

// The order here does not matter, since the skin's joint names are compared as a set. The size
// does matter: it is the expected joint count and the upper bound for the joint indices stored in
// the vertices.
const std::vector<std::string> kJointNames = {
    "Hips",          "Spine",         "Chest",        "Neck",         "Head",          "LeftUpperArm", "LeftLowerArm",
    "LeftHand",      "RightUpperArm", "RightLowerArm", "RightHand",   "LeftUpperLeg",  "LeftLowerLeg", "LeftFoot",
    "LeftToes",      "RightUpperLeg", "RightLowerLeg", "RightFoot",   "RightToes"};

// The root name doubles as the test's name suffix, so it must be unique and purely alphanumeric.
// The clips are those that must be present; a model may hold more, as long as its sidecar
// describes them too.
struct CharacterCase {
    std::string file;
    std::string root;
    std::vector<std::string> clips;
};
void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.file; }


std::vector<CharacterCase> Characters() {
    return {
        {"zombie.gltf", "Zombie",
         {"idle", "walk", "run", "limp_walk", "crawl", "attack1", "attack2", "flinch", "eat", "getup_back",
          "getup_belly"}},
        {"archer.gltf", "Archer",
         {"idle", "walk_forward", "walk_backward", "aim", "hurt", "death1", "death2", "death3", "death4", "death5",
          "death6", "death7", "resurrection"}},
        {"survivor.gltf", "Survivor", {"walk", "idle", "death1", "death2", "death3", "resurrection"}},
    };
}

class CharacterModel : public ::testing::TestWithParam<CharacterCase> {
protected:
    // LoadGenerated keeps each model in a cache, so the tests of one character share a single
    // parsed copy and the returned reference stays valid after the call.
    const tinygltf::Model& Model() const { return LoadGenerated(GetParam().file).model; }
    const nlohmann::json& Sidecar() const { return LoadGenerated(GetParam().file).sidecar; }
    int Node(const std::string& name) const { return FindNode(Model(), name); }
};

TEST_P(CharacterModel, SkeletonIsOneSkinOfTheNineteenJointsInATPose) {
    const tinygltf::Model& model = Model();
    ASSERT_EQ(model.skins.size(), 1u);
    const tinygltf::Skin& skin = model.skins[0];
    std::set<std::string> names;
    // A set swallows repeated names, so the joint count is checked separately below. Together the
    // two checks prove that each expected joint occurs exactly once.
    for (int joint : skin.joints) names.insert(model.nodes[size_t(joint)].name);
    EXPECT_EQ(names, std::set<std::string>(kJointNames.begin(), kJointNames.end()));
    ASSERT_EQ(skin.joints.size(), kJointNames.size());

    // The skeleton and the skinned body must both hang directly under the scene's first root node,
    // which carries the character's name.
    const tinygltf::Node& root = model.nodes[size_t(model.scenes.at(0).nodes.at(0))];
    EXPECT_EQ(root.name, GetParam().root);
    bool holdsHips = false, holdsBody = false;
    for (int child : root.children) {
        holdsHips |= model.nodes[size_t(child)].name == "Hips";
        // tinygltf marks an absent mesh or skin with -1, so this accepts only a child that has a
        // mesh and uses the one skin.
        holdsBody |= model.nodes[size_t(child)].mesh >= 0 && model.nodes[size_t(child)].skin == 0;
    }
    EXPECT_TRUE(holdsHips && holdsBody);

    // The inverse bind matrices undo the joints' rest world matrices.
    std::vector<glm::mat4> rest = PoseWorld(model, -1, 0);
    // Each joint owns 16 floats in the order of skin.joints, not in node order. That is why the
    // loop below looks up the rest matrix through skin.joints[j] but the inverse bind matrix
    // through j itself.
    std::vector<float> inverseBind = ReadAccessor<float>(model, skin.inverseBindMatrices);
    ASSERT_EQ(inverseBind.size(), 16 * skin.joints.size());
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        // Skinning moves a vertex by the joint's world matrix times its inverse bind matrix. If
        // the product is the identity at rest, the unposed character looks exactly like the stored
        // mesh. Both glTF and glm store matrices by column, so no transpose is needed.
        glm::mat4 product = rest[size_t(skin.joints[j])] * glm::make_mat4(&inverseBind[j * 16]);
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(product[c][r], c == r ? 1.0f : 0.0f, 1e-4f) << j;
        }
    }
    // A T-pose facing +z: the left hand out along -x, the toes ahead of the ankles.
    EXPECT_NEAR(Position(rest, Node("Hips")).y, 0.95f, 0.05f);
    EXPECT_LT(Position(rest, Node("LeftHand")).x, -0.6f);
    EXPECT_GT(Position(rest, Node("RightHand")).x, 0.6f);
    // Hand and upper arm at the same height, within 0.01, is what makes this a T-pose and not one
    // with lowered arms.
    EXPECT_NEAR(Position(rest, Node("LeftHand")).y, Position(rest, Node("LeftUpperArm")).y, 0.01f);
    EXPECT_GT(Position(rest, Node("LeftToes")).z, Position(rest, Node("LeftFoot")).z + 0.08f);
}

TEST_P(CharacterModel, BodyIsSkinnedColouredAndWoundOutward) {
    const tinygltf::Model& model = Model();
    const tinygltf::Primitive& body = model.meshes.at(0).primitives.at(0);
    // A missing attribute has to end the test here, because the at() calls below would throw on
    // it.
    for (const char* attribute : {"POSITION", "NORMAL", "COLOR_0", "JOINTS_0", "WEIGHTS_0"}) {
        ASSERT_TRUE(body.attributes.count(attribute)) << attribute;
    }
    std::vector<float> positions = ReadAccessor<float>(model, body.attributes.at("POSITION"));
    std::vector<float> normals = ReadAccessor<float>(model, body.attributes.at("NORMAL"));
    std::vector<float> weights = ReadAccessor<float>(model, body.attributes.at("WEIGHTS_0"));
    // Joint indices may be stored as bytes or shorts; ReadAccessor widens them, so the check does
    // not depend on the stored width.
    std::vector<uint32_t> joints = ReadAccessor<uint32_t>(model, body.attributes.at("JOINTS_0"));
    std::vector<uint32_t> indices = ReadAccessor<uint32_t>(model, body.indices);
    size_t count = positions.size() / 3;
    ASSERT_EQ(weights.size(), count * 4);
    int blended = 0;
    for (size_t v = 0; v < count; ++v) {
        float sum = 0;
        int influences = 0;
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_GE(weights[v * 4 + k], 0.0f);
            // The value indexes the skin's joint list, not the model's nodes, so with 19 joints it
            // must be 0 to 18. Slots with zero weight are held to this as well.
            EXPECT_LT(joints[v * 4 + k], kJointNames.size());
            sum += weights[v * 4 + k];
            influences += weights[v * 4 + k] > 0;
        }
        // Weights that do not add up to 1 would shrink or stretch the vertex towards or away from
        // the origin when posed.
        ASSERT_NEAR(sum, 1.0f, 1e-4f) << "vertex " << v;
        // Counts vertices pulled by two or more joints. A body with one joint per vertex would
        // pass the sum check yet crease at each bend.
        blended += influences > 1;
    }
    EXPECT_GT(blended, 100) << "joints should bend smoothly";
    size_t triangles = indices.size() / 3;
    EXPECT_GT(triangles, 300u);
    EXPECT_LT(triangles, 6000u);
    EXPECT_EQ(WindingMismatches(positions, normals, indices), 0);
    // The winding check compares triangles with their own normals, so a part with both flipped
    // would pass it. The volume catches that case, since such a part subtracts from the total.
    EXPECT_GT(SignedVolume(positions, indices), 0.02);
    float top = 0;
    // The feet are taken to stand at y = 0, so the highest vertex is the character's height, which
    // must lie between 1.72 and 1.88.
    for (size_t v = 0; v < count; ++v) top = std::max(top, positions[v * 3 + 1]);
    EXPECT_NEAR(top, 1.8f, 0.08f);
}

TEST_P(CharacterModel, ClipsAnimateOnlyJointsAndMatchTheSidecar) {
    const tinygltf::Model& model = Model();
    const nlohmann::json& sidecar = Sidecar();
    // Without a sidecar file the JSON is null and contains() returns false. The test must stop
    // then, as indexing a const JSON object by a missing key is undefined.
    ASSERT_TRUE(sidecar.contains("clips")) << "no sidecar for " << GetParam().file;
    EXPECT_EQ(sidecar.value("model", ""), GetParam().file);
    for (const std::string& name : GetParam().clips) {
        EXPECT_GE(FindAnimation(model, name), 0) << name;
        EXPECT_TRUE(sidecar["clips"].contains(name)) << name;
    }
    std::set<int> jointNodes(model.skins[0].joints.begin(), model.skins[0].joints.end());
    // Equal counts, together with the lookup of each animation in the sidecar below, leave no
    // sidecar entry without an animation, provided that clip names are not repeated.
    ASSERT_EQ(model.animations.size(), sidecar["clips"].size());
    for (const tinygltf::Animation& clip : model.animations) {
        SCOPED_TRACE(clip.name);
        ASSERT_TRUE(sidecar["clips"].contains(clip.name));
        const nlohmann::json& entry = sidecar["clips"][clip.name];
        float length = entry.at("length").get<float>();
        for (const tinygltf::AnimationChannel& channel : clip.channels) {
            EXPECT_TRUE(jointNodes.count(channel.target_node));
            EXPECT_TRUE(channel.target_path == "rotation" || channel.target_path == "translation");
            const tinygltf::AnimationSampler& sampler = clip.samplers[size_t(channel.sampler)];
            EXPECT_EQ(sampler.interpolation, "LINEAR");
            std::vector<float> times = ReadAccessor<float>(model, sampler.input);
            // Each channel has keys at both ends of the clip, so no joint depends on how an
            // importer fills in time before the first key or after the last.
            EXPECT_FLOAT_EQ(times.front(), 0.0f);
            EXPECT_NEAR(times.back(), length, 1e-4f);
        }
        for (const nlohmann::json& event : entry.at("events")) {
            for (const auto& field : event.items()) {
                // An event may leave fields out but may not bring unknown ones, so a misspelt key
                // fails here.
                EXPECT_TRUE(std::set<std::string>({"time", "function", "string", "int", "float"}).count(field.key()));
            }
            float time = event.at("time").get<float>();
            EXPECT_GE(time, 0.0f);
            // An event may sit exactly on the end of the clip; the small slack absorbs float
            // rounding.
            EXPECT_LE(time, length + 1e-5f);
            EXPECT_FALSE(event.at("function").get<std::string>().empty());
        }
        if (entry.at("loop").get<bool>()) {
            // A loop ends where it began, so it repeats without a jump.
            int index = FindAnimation(model, clip.name);
            // Compares the pose at time 0 with the pose at the full length. Positions suffice for
            // most of the skeleton, because a turned joint shows in where its children land. The
            // hips are compared too, so a looping clip has to stay in place and not travel.
            std::vector<glm::mat4> first = PoseWorld(model, index, 0), last = PoseWorld(model, index, length);
            for (int joint : jointNodes) {
                EXPECT_LT(glm::length(Position(first, joint) - Position(last, joint)), 1e-3f);
            }
        }
    }
}

// The root name serves as the suffix because gtest does not allow the dot of a file name in a test
// name.
INSTANTIATE_TEST_SUITE_P(Looks, CharacterModel, ::testing::ValuesIn(Characters()),
                         [](const auto& info) { return info.param.root; });

}  // namespace
}  // namespace bf::test
