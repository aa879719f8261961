/*
 * Looks up clips and nodes of a loaded model by name and builds scene objects from its node tree.
 * InstantiateModel begins the root object, lets BuildModelNodes begin the rest below it, and ends
 * construction once for the whole tree. BuildModelNodes can also be called alone with a root that
 * the caller has begun and will end.
 */
#include "engine/animation/Model.h"

#include "engine/core/Scene.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace bf {

// The clip stays owned by the model, so the pointer must not outlive it. Null when no name
// matches.
const AnimationClip* Model::FindClip(std::string_view clipName) const {
    for (const auto& c : clips)
        if (c->name == clipName) return c.get();
    return nullptr;
}

int Model::FindNode(std::string_view nodeName) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == nodeName) return static_cast<int>(i);
    return -1;
}

void BuildModelNodes(const Model& model, Scene& scene, SceneObject& root) {
    std::vector<SceneObject*> objects(model.nodes.size(), nullptr);
    if (objects.empty()) return;
    // Node 0 is the caller's object: its name and pose are left alone, though the second loop can
    // still give it renderers.
    objects[0] = &root;
    for (size_t i = 1; i < model.nodes.size(); ++i) {
        const ModelNode& node = model.nodes[i];
        Transform* under = &root.GetTransform();
        // A parent must already have its object, hence the test against i; a node that breaks this
        // order hangs under the root instead.
        if (node.parent >= 0 && static_cast<size_t>(node.parent) < i) under = &objects[static_cast<size_t>(node.parent)]->GetTransform();
        SceneObject& o = scene.BeginConstruction(node.name, under);
        Transform& t = o.GetTransform();
        t.SetLocalPositionAndRotation(node.position, node.rotation);
        t.SetLocalScale(node.scale);
        objects[i] = &o;
    }
    // A second pass, since a skin's joints may be nodes that come later in the list than the mesh
    // using them.
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const ModelNode& node = model.nodes[i];
        if (node.mesh < 0 || static_cast<size_t>(node.mesh) >= model.meshes.size()) continue;
        const ModelMesh& mesh = model.meshes[static_cast<size_t>(node.mesh)];
        SceneObject& o = *objects[i];
        if (node.skin >= 0 && static_cast<size_t>(node.skin) < model.skins.size()) {
            const ModelSkin& skin = model.skins[static_cast<size_t>(node.skin)];
            auto& r = o.AddComponent<SkinnedMeshRenderer>();
            r.mesh = mesh.mesh;
            r.material = mesh.material;
            // Joint order is kept because vertices refer to bones by their position in this list.
            // The indices are used unchecked and must be valid nodes.
            for (int joint : skin.joints) r.bones.emplace_back(&objects[static_cast<size_t>(joint)]->GetTransform());
            r.inverseBindMatrices = skin.inverseBindMatrices;
            if (skin.skeleton >= 0) r.rootBone = &objects[static_cast<size_t>(skin.skeleton)]->GetTransform();
        } else {
            o.AddComponent<MeshFilter>().mesh = mesh.mesh;
            o.AddComponent<MeshRenderer>().material = mesh.material;
        }
    }
}

SceneObject& InstantiateModel(const Model& model, Scene& scene, Transform* parent) {
    if (model.nodes.empty()) return scene.CreateObject(model.name, parent);
    const ModelNode& top = model.nodes[0];
    SceneObject& root = scene.BeginConstruction(top.name, parent);
    root.GetTransform().SetLocalPositionAndRotation(top.position, top.rotation);
    root.GetTransform().SetLocalScale(top.scale);
    BuildModelNodes(model, scene, root);
    scene.EndConstruction(root);
    return root;
}

}  // namespace bf
