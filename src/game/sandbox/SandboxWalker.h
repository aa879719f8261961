#pragma once
// Walks to and fro along the play line between two points of z, facing where it goes, with the
// animator's "speed" following the pace. A pace of 0 stands idle.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class Animator;
template <class T>
class TypeBuilder;

class SandboxWalker : public Behaviour {
public:
    float minZ = -4;          // metres
    float maxZ = 4;           // metres
    float pace = 1.2f;        // metres per second
    float animatorSpeed = 1;  // value of the animator's "speed" while walking
    float turnSpeed = 360;    // degrees per second

    void OnStart() override;
    void Update() override;
    static void Describe(TypeBuilder<SandboxWalker>& t);

private:
    Ref<Animator> animator;
    float direction = 1;
};

}  // namespace bf
