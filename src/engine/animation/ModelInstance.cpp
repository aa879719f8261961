#include "engine/animation/ModelInstance.h"

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/Model.h"
#include "engine/core/Scene.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

void ModelInstance::OnCreate() {
    // Clones of an instance already carry the tree they were copied with.
    if (built || !model || GetTransform().Find("Hips")) return;
    built = true;
    SceneObject& root = InstantiateModel(*model, Owner().GetScene(), &GetTransform());
    // This object takes the root's place, so paths from here match the model's own.
    std::vector<Transform*> children(root.GetTransform().Children().begin(), root.GetTransform().Children().end());
    for (Transform* child : children) child->SetParent(&GetTransform(), false);
    DestroyNow(root);
    if (Animator* animator = GetComponent<Animator>()) animator->Rebind();
}

void ModelInstance::Describe(TypeBuilder<ModelInstance>& t) { t.Field("model", &ModelInstance::model); }

}  // namespace bf
