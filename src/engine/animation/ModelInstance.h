#pragma once
// Puts a model's node tree (bones, skinned meshes) under this object, so a scene or template can
// hold a character: {"type": "ModelInstance", "model": "@models/zombie"}. This object takes the
// place of the model's root, so paths from here match the model's own ("Hips/Spine"). Built from
// data, the nodes exist before any hook runs and the file can address them (see SceneBuilder.h);
// added in code, they are built in OnCreate. Put an Animator after it on the same object.
#include "engine/core/Behaviour.h"
#include "engine/data/BuildsParts.h"

namespace bf {

class Model;
template <class T>
class TypeBuilder;

class ModelInstance : public Behaviour, public IBuildsParts {
public:
    const Model* model = nullptr;

    void BuildParts() override;
    void OnCreate() override;
    static void Describe(TypeBuilder<ModelInstance>& t);

private:
    // The model's top nodes are already here (built, or copied with a clone).
    bool HasNodes() const;
    bool built = false;
};

}  // namespace bf
