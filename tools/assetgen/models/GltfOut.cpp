/*
 * Builds a glTF 2.0 model in memory from meshes, a skeleton and sampled clips, then saves it, with
 * a separate JSON text for the clip data. ModelWriter packs the vertex, index, bind and key arrays
 * into one shared buffer and hands back indices, by which the parts of the model refer to each
 * other. That sets the order of calls: nodes first, then what hangs on them, then the scene that
 * names the root, and the write last. The clip sidecar does not use the model at all.
 */
#include "models/GltfOut.h"

#include "common/Error.h"
#include "common/Json.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>

namespace bf::assetgen {

namespace {

// Node, Mesh and Accessor append to the model and return the new element's index. Nothing is ever
// removed, so an index stays valid until the write. The model is public because WriteCharacter
// adds skins, animations and child links to it directly.
class ModelWriter {
public:
    ModelWriter() {
        model.asset.version = "2.0";
        model.asset.generator = "Bowfront assetgen models";
        model.buffers.emplace_back();
    }

    // Copies `data` to the end of the buffer and describes it with one view and one accessor.
    // `data` is a flat list of components while `count` is in elements, so the caller must keep
    // them in step: 10 normals are 30 floats, 120 bytes and a count of 10. `target` is 0 for data
    // that is neither vertices nor indices, such as keys and bind matrices.
    template <class T>
    int Accessor(const std::vector<T>& data, int componentType, int type, size_t count, int target,
                 std::vector<double> min = {}, std::vector<double> max = {}) {
        // glTF wants data aligned to its component size, and 4 bytes is the largest used here. A
        // buffer ending at byte 10 would be padded to 12 before the next view starts.
        auto& bytes = model.buffers[0].data;
        while (bytes.size() % 4) bytes.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = bytes.size();
        view.byteLength = data.size() * sizeof(T);
        view.target = target;
        // The old size is kept as an offset, not a pointer, because the resize may move the
        // storage.
        size_t at = bytes.size();
        bytes.resize(at + view.byteLength);
        std::memcpy(bytes.data() + at, data.data(), view.byteLength);
        model.bufferViews.push_back(view);

        // The accessor's own byte offset stays 0, as each view holds exactly one tightly packed
        // array.
        tinygltf::Accessor accessor;
        accessor.bufferView = int(model.bufferViews.size()) - 1;
        accessor.componentType = componentType;
        accessor.type = type;
        accessor.count = count;
        accessor.minValues = std::move(min);
        accessor.maxValues = std::move(max);
        model.accessors.push_back(accessor);
        return int(model.accessors.size()) - 1;
    }

    // Flattens the vertices into one array per attribute and returns the mesh index. Joints and
    // weights are gathered for static meshes too, but written only when `skinned` is set. Each
    // call also adds a material of the same name.
    int Mesh(const std::string& name, const MeshData& mesh, bool skinned) {
        std::vector<float> positions, normals, colors, weights;
        std::vector<uint16_t> joints;
        // The bounds start inside out so that the first vertex replaces both.
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (const Vertex& v : mesh.vertices) {
            positions.insert(positions.end(), {v.position.x, v.position.y, v.position.z});
            normals.insert(normals.end(), {v.normal.x, v.normal.y, v.normal.z});
            colors.insert(colors.end(), {v.color.r, v.color.g, v.color.b, v.color.a});
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            // Unused slots keep weight 0; the weights are renormalised so they sum to 1.
            float sum = 0;
            // Negative weights count as 0. AxisSkin can produce one in slot 0 when the blends of a
            // part add up to more than 1.
            for (float w : v.skin.weights) sum += std::max(w, 0.0f);
            for (int i = 0; i < 4; ++i) {
                // A slot without weight gets joint 0, whatever the vertex said. Weights {-0.6,
                // 0.8, 0.8, 0} sum to 1.6 and come out as {0, 0.5, 0.5, 0}; if no slot is above 0
                // the result is {1, 0, 0, 0}, which ties the vertex fully to joint 0.
                joints.push_back(v.skin.weights[size_t(i)] > 0 ? v.skin.joints[size_t(i)] : 0);
                weights.push_back(sum > 0 ? std::max(v.skin.weights[size_t(i)], 0.0f) / sum : float(i == 0));
            }
        }
        size_t n = mesh.vertices.size();
        tinygltf::Primitive primitive;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        // glTF requires the min and max on positions; the other attributes go without.
        primitive.attributes["POSITION"] =
            Accessor(positions, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n, TINYGLTF_TARGET_ARRAY_BUFFER,
                     {lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z});
        primitive.attributes["NORMAL"] = Accessor(normals, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, n,
                                                  TINYGLTF_TARGET_ARRAY_BUFFER);
        primitive.attributes["COLOR_0"] = Accessor(colors, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, n,
                                                   TINYGLTF_TARGET_ARRAY_BUFFER);
        if (skinned) {
            primitive.attributes["JOINTS_0"] = Accessor(joints, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                                        TINYGLTF_TYPE_VEC4, n, TINYGLTF_TARGET_ARRAY_BUFFER);
            primitive.attributes["WEIGHTS_0"] = Accessor(weights, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4,
                                                         n, TINYGLTF_TARGET_ARRAY_BUFFER);
        }
        primitive.indices = Accessor(mesh.indices, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                                     mesh.indices.size(), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        primitive.material = Material(name);
        tinygltf::Mesh out;
        out.name = name;
        out.primitives.push_back(primitive);
        model.meshes.push_back(out);
        return int(model.meshes.size()) - 1;
    }

    // Returns an index and not a reference, since the next push_back may move the nodes.
    int Node(const std::string& name) {
        tinygltf::Node node;
        node.name = name;
        model.nodes.push_back(node);
        return int(model.nodes.size()) - 1;
    }

    // Takes its name from the root node, which must therefore exist already. Scene 0 is made the
    // default, which fits one call per writer.
    void Scene(int root) {
        tinygltf::Scene scene;
        scene.name = model.nodes[size_t(root)].name;
        scene.nodes.push_back(root);
        model.scenes.push_back(scene);
        model.defaultScene = 0;
    }

    void Write(const std::filesystem::path& file) {
        // The four flags are, in order: embed images, embed buffers, pretty print, binary
        // container.
        tinygltf::TinyGLTF gltf;
        // The buffers go to a .bin beside the file: base64 inside the JSON took longer to read
        // than everything else a scene loads.
        if (!gltf.WriteGltfSceneToFile(&model, file.string(), false, false, false, false)) {
            throw GenError(file.string() + ": cannot write");
        }
    }

    tinygltf::Model model;

private:
    int Material(const std::string& name) {
        // White base colour: the vertex colours carry the look.
        tinygltf::Material material;
        material.name = name;
        material.pbrMetallicRoughness.baseColorFactor = {1, 1, 1, 1};
        // glTF takes a missing metallic factor as 1, so the 0 has to be set for a non-metal
        // surface.
        material.pbrMetallicRoughness.metallicFactor = 0;
        material.pbrMetallicRoughness.roughnessFactor = 0.9;
        model.materials.push_back(material);
        return int(model.materials.size()) - 1;
    }
};

}  // namespace

void WriteCharacter(const std::filesystem::path& file, const Look& look, const Skeleton& skeleton,
                    const std::vector<SampledClip>& clips) {
    // Node 0 is the root, joint j becomes node j + 1 and the body comes after the joints. The rest
    // of the function goes through jointNodes and does not rely on those numbers.
    ModelWriter w;
    int root = w.Node(look.name);
    std::array<int, kJointCount> jointNodes{};
    for (int j = 0; j < kJointCount; ++j) {
        jointNodes[size_t(j)] = w.Node(kJoints[j].name);
        glm::vec3 t = skeleton.RestLocal(j);
        // glTF reads a node's translation relative to its parent, hence the local rest offset here
        // and the world position for the bind matrices below.
        w.model.nodes[size_t(jointNodes[size_t(j)])].translation = {t.x, t.y, t.z};
        int parent = kJoints[j].parent;
        // A parent must come before its children in kJoints. jointNodes starts out zeroed, so a
        // parent listed later would read as node 0, the root.
        int parentNode = parent < 0 ? root : jointNodes[size_t(parent)];
        w.model.nodes[size_t(parentNode)].children.push_back(jointNodes[size_t(j)]);
    }

    // Rest rotations are the identity, so a joint's bind matrix is a translation alone.
    std::vector<float> inverseBind;
    for (int j = 0; j < kJointCount; ++j) {
        glm::vec3 p = skeleton.restWorld[size_t(j)];
        // Column by column, as glTF stores matrices, so the translation is in the last four
        // numbers. The inverse of a move by p is a move by -p: for a joint at height 1.0, a vertex
        // at height 1.2 ends up 0.2 above the joint.
        float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p.x, -p.y, -p.z, 1};
        inverseBind.insert(inverseBind.end(), m, m + 16);
    }
    tinygltf::Skin skin;
    skin.name = look.name + "Skin";
    skin.skeleton = jointNodes[0];
    // The skin lists the joints in kJoints order, so the joint numbers in the vertices can be
    // written unchanged. The inverse bind matrices must follow the same order.
    skin.joints.assign(jointNodes.begin(), jointNodes.end());
    skin.inverseBindMatrices =
        w.Accessor(inverseBind, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, size_t(kJointCount), 0);
    w.model.skins.push_back(skin);

    int body = w.Node(look.name + "Body");
    w.model.nodes[size_t(body)].mesh = w.Mesh(look.name + "Body", look.mesh, true);
    // The only skin in the model, pushed just above, so its index is 0.
    w.model.nodes[size_t(body)].skin = 0;
    w.model.nodes[size_t(root)].children.push_back(body);

    for (const SampledClip& clip : clips) {
        tinygltf::Animation animation;
        animation.name = clip.name;
        std::vector<float> times(clip.times);
        // One time accessor serves all channels of the clip. front() and back() need at least one
        // key, and they are the true min and max only if the times ascend.
        int input = w.Accessor(times, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, times.size(), 0,
                               {times.front()}, {times.back()});
        // Adds a sampler and the channel that uses it, so the two lists grow together. `output`
        // must hold one value per key time.
        auto channel = [&](int node, const char* path, int output) {
            tinygltf::AnimationSampler sampler;
            sampler.input = input;
            sampler.output = output;
            sampler.interpolation = "LINEAR";
            animation.samplers.push_back(sampler);
            tinygltf::AnimationChannel c;
            c.sampler = int(animation.samplers.size()) - 1;
            c.target_node = node;
            c.target_path = path;
            animation.channels.push_back(c);
        };
        // Only the first joint is moved by a clip; the others keep the rest translation of their
        // nodes and just rotate.
        std::vector<float> translation;
        for (glm::vec3 p : clip.hipsPosition) translation.insert(translation.end(), {p.x, p.y, p.z});
        channel(jointNodes[0], "translation",
                w.Accessor(translation, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, times.size(), 0));
        for (int j = 0; j < kJointCount; ++j) {
            std::vector<float> rotation;
            // glTF stores quaternions with w last.
            for (const glm::quat& q : clip.rotations[size_t(j)]) rotation.insert(rotation.end(), {q.x, q.y, q.z, q.w});
            channel(jointNodes[size_t(j)], "rotation",
                    w.Accessor(rotation, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, times.size(), 0));
        }
        w.model.animations.push_back(animation);
    }
    w.Scene(root);
    w.Write(file);
}

void WriteStatic(const std::filesystem::path& file, const std::string& name, const MeshData& mesh) {
    ModelWriter w;
    int root = w.Node(name);
    // The mesh sits on the root node itself, without a skin or a child node.
    w.model.nodes[size_t(root)].mesh = w.Mesh(name, mesh, false);
    w.Scene(root);
    w.Write(file);
}

namespace {

// Seconds as authored (0.62, not 0.6200000047683716).
double Tidy(float seconds) { return std::round(double(seconds) * 1e5) / 1e5; }

}  // namespace

void WriteClipSidecar(const std::filesystem::path& file, const std::string& modelFile,
                      const std::vector<SampledClip>& clips) {
    nlohmann::json out;
    out["model"] = modelFile;
    // Set to an object up front so that a character without clips yields {} and not null. The
    // events array below is created empty for the same reason.
    out["clips"] = nlohmann::json::object();
    for (const SampledClip& clip : clips) {
        nlohmann::json events = nlohmann::json::array();
        for (const ClipEvent& e : clip.events) {
            // A list of pairs that each begin with a string becomes a JSON object. The optional
            // values are added only when set, so a reader can tell an absent value from a 0.
            nlohmann::json event = {{"time", Tidy(e.time)}, {"function", e.function}};
            if (e.text) event["string"] = *e.text;
            if (e.intValue) event["int"] = *e.intValue;
            if (e.floatValue) event["float"] = Tidy(*e.floatValue);
            events.push_back(event);
        }
        // Clips are keyed by name, so a second clip of the same name would replace the first.
        out["clips"][clip.name] = {{"length", Tidy(clip.length)}, {"loop", clip.loop}, {"events", events}};
    }
    WriteTextFile(file, out.dump(2) + "\n");
}

}  // namespace bf::assetgen
