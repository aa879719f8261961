#pragma once
// Keeps an object glued to another with a fixed offset in the target's own axes.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;

class Follower : public Behaviour {
public:
    Ref<Transform> target;
    Quaternion rotationOffset = QuaternionIdentity;  // in the target's axes
    Vector3 linearOffset{0};  // metres in the target's axes: x right, y up, z forward

    void AfterUpdate() override;

    static void Describe(TypeBuilder<Follower>& t);
};

}  // namespace bf
