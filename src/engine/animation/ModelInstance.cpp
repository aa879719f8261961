/*
 * Builds the model's nodes under the owner once: BuildParts makes the tree, and OnCreate calls it
 * if that has not happened yet, then ends construction of the new children.
 */
#include "engine/animation/ModelInstance.h"

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/Model.h"
#include "engine/core/Scene.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

// One child named like a node with parent 0 is enough, so a copied tree is not built twice.
bool ModelInstance::HasNodes() const {
    for (const ModelNode& node : model->nodes)
        if (node.parent == 0 && GetTransform().Find(node.name)) return true;
    return false;
}

void ModelInstance::BuildParts() {
    if (built || !model || HasNodes()) return;
    built = true;
    BuildModelNodes(*model, Owner().GetScene(), Owner());
}

void ModelInstance::OnCreate() {
    if (built || !model || HasNodes()) return;
    const size_t before = GetTransform().Children().size();
    BuildParts();
    const std::vector<Transform*>& children = GetTransform().Children();
    std::vector<SceneObject*> added;
    for (size_t i = before; i < children.size(); ++i) added.push_back(&children[i]->Owner());
    Owner().GetScene().EndConstruction(added);
    // The Animator may predate the nodes, so it rebinds once they exist.
    if (Animator* animator = GetComponent<Animator>()) animator->Rebind();
}

void ModelInstance::Describe(TypeBuilder<ModelInstance>& t) { t.Field("model", &ModelInstance::model); }

}  // namespace bf
