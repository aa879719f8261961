/*
 * Loads generated glTF models for the tests and evaluates them on the CPU. Loaded models stay in a
 * cache for the whole run, so callers hold plain references to shared, read-only data. Lookups by
 * name give an index or -1, and that index goes into PoseWorld, which samples a clip and
 * multiplies local transforms down the node tree. The two mesh checks work on flat arrays of three
 * floats per vertex, as ReadAccessor delivers them.
 */
#include "ModelPose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

namespace bf::test {

// References into a std::map survive later insertions, so a caller may keep one model while
// loading another. A model that fails to load is reported and cached as well, so only the first
// request shows the error.
const GeneratedModel& LoadGenerated(const std::string& file) {
    static std::map<std::string, GeneratedModel> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    GeneratedModel loaded;
    tinygltf::TinyGLTF loader;
    std::string error, warning;
    EXPECT_TRUE(loader.LoadASCIIFromFile(&loaded.model, &error, &warning, (kGeneratedModels / file).string()))
        << file << ": " << error;
    std::filesystem::path sidecar = kGeneratedModels / file;
    // Turns zombie.gltf into zombie.clips.json, next to the model.
    sidecar.replace_extension(".clips.json");
    if (std::filesystem::exists(sidecar)) {
        std::ifstream in(sidecar);
        // With exceptions turned off, malformed JSON gives a discarded value instead of ending the
        // test with a throw.
        loaded.sidecar = nlohmann::json::parse(in, nullptr, false);
    }
    return cache.emplace(file, std::move(loaded)).first->second;
}

int FindNode(const tinygltf::Model& model, const std::string& name) {
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        if (model.nodes[i].name == name) return int(i);
    }
    return -1;
}

// Returns -1 for an unknown name, which PoseWorld takes as a request for the rest pose, so check
// the result first when the clip has to exist.
int FindAnimation(const tinygltf::Model& model, const std::string& name) {
    for (size_t i = 0; i < model.animations.size(); ++i) {
        if (model.animations[i].name == name) return int(i);
    }
    return -1;
}

// Starts from each node's rest translation and rotation, overwrites those the clip animates, then
// combines them from the roots down. Node scale and node matrices are not read.
std::vector<glm::mat4> PoseWorld(const tinygltf::Model& model, int animation, float time) {
    size_t n = model.nodes.size();
    std::vector<glm::vec3> translation(n, glm::vec3(0));
    std::vector<glm::quat> rotation(n, glm::quat(1, 0, 0, 0));
    for (size_t i = 0; i < n; ++i) {
        const auto& t = model.nodes[i].translation;
        if (t.size() == 3) translation[i] = glm::vec3(t[0], t[1], t[2]);
        const auto& r = model.nodes[i].rotation;
        // glTF stores a quaternion as x, y, z, w, while this glm constructor takes w first.
        if (r.size() == 4) rotation[i] = glm::quat(float(r[3]), float(r[0]), float(r[1]), float(r[2]));
    }
    if (animation >= 0) {
        const tinygltf::Animation& clip = model.animations[size_t(animation)];
        for (const tinygltf::AnimationChannel& channel : clip.channels) {
            const tinygltf::AnimationSampler& sampler = clip.samplers[size_t(channel.sampler)];
            std::vector<float> times = ReadAccessor<float>(model, sampler.input);
            std::vector<float> values = ReadAccessor<float>(model, sampler.output);
            // Finds the key that starts the segment holding the time, stopping at the last
            // segment. With keys 0, 0.5 and 1 and time 0.75, k becomes 1 and f becomes (0.75 -
            // 0.5) / 0.5 = 0.5.
            size_t k = 0;
            while (k + 2 < times.size() && time > times[k + 1]) ++k;
            // Clamping holds the first or last value outside the key range. With a single key, f
            // is 0 and next stays 0, so nothing is read past the end.
            float f = times.size() < 2 ? 0 : std::clamp((time - times[k]) / (times[k + 1] - times[k]), 0.0f, 1.0f);
            size_t next = std::min(k + 1, times.size() - 1);
            size_t node = size_t(channel.target_node);
            if (channel.target_path == "rotation") {
                glm::quat a(values[k * 4 + 3], values[k * 4], values[k * 4 + 1], values[k * 4 + 2]);
                glm::quat b(values[next * 4 + 3], values[next * 4], values[next * 4 + 1], values[next * 4 + 2]);
                rotation[node] = glm::slerp(a, b, f);
            } else if (channel.target_path == "translation") {
                glm::vec3 a(values[k * 3], values[k * 3 + 1], values[k * 3 + 2]);
                glm::vec3 b(values[next * 3], values[next * 3 + 1], values[next * 3 + 2]);
                translation[node] = glm::mix(a, b, f);
            }
        }
    }
    // Nodes that scene 0 does not reach keep the identity matrix.
    std::vector<glm::mat4> world(n, glm::mat4(1));
    std::function<void(int, const glm::mat4&)> walk = [&](int node, const glm::mat4& parent) {
        glm::mat4 local = glm::mat4_cast(rotation[size_t(node)]);
        // Writing the translation into the fourth column gives rotation first, then translation,
        // in the parent's space.
        local[3] = glm::vec4(translation[size_t(node)], 1);
        world[size_t(node)] = parent * local;
        for (int child : model.nodes[size_t(node)].children) walk(child, world[size_t(node)]);
    };
    for (int root : model.scenes.at(0).nodes) walk(root, glm::mat4(1));
    return world;
}

// Signed volume of a closed, outward-wound mesh is positive; an inside-out part cancels it.
double SignedVolume(const std::vector<float>& p, const std::vector<uint32_t>& indices) {
    double volume = 0;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        glm::dvec3 a(p[indices[t] * 3], p[indices[t] * 3 + 1], p[indices[t] * 3 + 2]);
        glm::dvec3 b(p[indices[t + 1] * 3], p[indices[t + 1] * 3 + 1], p[indices[t + 1] * 3 + 2]);
        glm::dvec3 c(p[indices[t + 2] * 3], p[indices[t + 2] * 3 + 1], p[indices[t + 2] * 3 + 2]);
        // Adds the signed volume of the tetrahedron between the triangle and the origin. The
        // corners (1,0,0), (0,1,0), (0,0,1) give 1/6; swapping two of them gives -1/6. Over a
        // closed mesh the parts outside the surface cancel.
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return volume;
}

// Each triangle's stored normal agrees with its winding.
int WindingMismatches(const std::vector<float>& p, const std::vector<float>& n, const std::vector<uint32_t>& indices) {
    int bad = 0;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        auto at = [&](const std::vector<float>& v, uint32_t i) { return glm::vec3(v[i * 3], v[i * 3 + 1], v[i * 3 + 2]); };
        glm::vec3 face = glm::cross(at(p, indices[t + 1]) - at(p, indices[t]), at(p, indices[t + 2]) - at(p, indices[t]));
        // Only the normal of the first corner is tested. A triangle without area has a zero face
        // vector and so counts as a mismatch too.
        if (glm::dot(face, at(n, indices[t])) <= 0) ++bad;
    }
    return bad;
}

}  // namespace bf::test
