#pragma once
// Reads a generated character back and poses it at a clip time, the way an importer would.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <filesystem>

#include <string>
#include <vector>

namespace bf::test {

template <class T>
std::vector<T> ReadAccessor(const tinygltf::Model& model, int index) {
    const tinygltf::Accessor& accessor = model.accessors.at(size_t(index));
    const tinygltf::BufferView& view = model.bufferViews.at(size_t(accessor.bufferView));
    size_t count = accessor.count * size_t(tinygltf::GetNumComponentsInType(uint32_t(accessor.type)));
    const unsigned char* data = model.buffers.at(size_t(view.buffer)).data.data() + view.byteOffset + accessor.byteOffset;
    std::vector<T> out(count);
    for (size_t i = 0; i < count; ++i) {
        switch (accessor.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: out[i] = T(reinterpret_cast<const float*>(data)[i]); break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: out[i] = T(reinterpret_cast<const uint32_t*>(data)[i]); break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: out[i] = T(reinterpret_cast<const uint16_t*>(data)[i]); break;
            default: out[i] = T(data[i]); break;
        }
    }
    return out;
}

inline const std::filesystem::path kGeneratedModels = BF_GENERATED_MODELS_DIR;

struct GeneratedModel {
    tinygltf::Model model;
    nlohmann::json sidecar;  // empty for scenery
};

// A file of the generated models folder ("zombie.gltf", "scenery/fence.gltf"), loaded once.
const GeneratedModel& LoadGenerated(const std::string& file);

int FindNode(const tinygltf::Model& model, const std::string& name);
int FindAnimation(const tinygltf::Model& model, const std::string& name);

// World matrices of every node with the clip applied at `time` (no clip: the rest pose).
std::vector<glm::mat4> PoseWorld(const tinygltf::Model& model, int animation, float time);

// Positive for a closed mesh wound outward; an inside-out part cancels it.
double SignedVolume(const std::vector<float>& positions, const std::vector<uint32_t>& indices);
// Triangles whose stored normal disagrees with their winding.
int WindingMismatches(const std::vector<float>& positions, const std::vector<float>& normals,
                      const std::vector<uint32_t>& indices);

inline glm::vec3 Position(const std::vector<glm::mat4>& world, int node) { return glm::vec3(world[size_t(node)][3]); }

}  // namespace bf::test
