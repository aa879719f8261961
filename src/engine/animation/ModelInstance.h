#pragma once
// Puts a model's node tree (bones, skinned meshes) under this object when it is created, so a
// scene or template can hold a character: {"type": "ModelInstance", "model": "@models/zombie"}.
// Put an Animator after it on the same object: clips name bones from here ("Hips/Spine").
#include "engine/core/Behaviour.h"

namespace bf {

class Model;
template <class T>
class TypeBuilder;

class ModelInstance : public Behaviour {
public:
    const Model* model = nullptr;

    void OnCreate() override;
    static void Describe(TypeBuilder<ModelInstance>& t);

private:
    bool built = false;
};

}  // namespace bf
