#pragma once
// A model imported from glTF 2.0: its node tree, meshes, skins and clips. Loaded once and shared
// ("@models/zombie"); InstantiateModel makes scene objects of it. Files are in the game's own
// axes (+x right, +y up, +z forward) and are taken as they are.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace bf {

class Scene;
class SceneObject;
class Transform;

struct ModelNode {
    std::string name;
    std::string path;  // below the model's root, as clips name bones: "Hips/Spine"
    int parent = -1;
    std::vector<int> children;
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    int mesh = -1;  // index into meshes
    int skin = -1;  // index into skins
};

struct ModelMesh {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
};

struct ModelSkin {
    std::vector<int> joints;                   // node indices; a vertex's boneIndices index this list
    std::vector<Matrix4> inverseBindMatrices;  // one per joint
    int skeleton = -1;                         // node at the top of the skeleton, or -1
};

class Model {
public:
    std::string name;
    // Node 0 is the root that InstantiateModel returns; parents come before their children.
    std::vector<ModelNode> nodes;
    std::vector<ModelMesh> meshes;
    std::vector<ModelSkin> skins;
    std::vector<std::unique_ptr<AnimationClip>> clips;

    const AnimationClip* FindClip(std::string_view clipName) const;
    int FindNode(std::string_view nodeName) const;

    // Reads a .gltf or .glb and, when present beside it, "<stem>.clips.json" with the clips'
    // lengths, loop flags and events. Null with error set ("<shownName>: <what>") when unusable.
    static std::unique_ptr<Model> Load(const std::filesystem::path& file, const std::string& shownName,
                                       std::string& error);
    // Applies a clip sidecar (JSON text) to the clips; problems are appended to warnings.
    void ApplyClipSidecar(std::string_view json, const std::string& shownName, std::vector<std::string>& warnings);
};

// Scene objects for the model's nodes under parent, with their local poses; skinned meshes get a
// SkinnedMeshRenderer whose bones are the joints' transforms, other meshes a MeshFilter and a
// MeshRenderer. Returns the root object; its hooks run once the whole tree is built.
SceneObject& InstantiateModel(const Model& model, Scene& scene, Transform* parent = nullptr);
// The same tree with `root` (under construction, its pose its own) standing for the model's root
// node: the other nodes are begun under it and wait for the caller's EndConstruction.
void BuildModelNodes(const Model& model, Scene& scene, SceneObject& root);

}  // namespace bf
