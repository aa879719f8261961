#pragma once
// Turns one bone of the archer's arm to point at the aiming point while he aims, blending in
// from and back out to the animated pose.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace bf {

template <class T>
class TypeBuilder;

class IKHelper : public Behaviour {
public:
    Vector3 LookPoint{0};  // world; written by the player every frame
    bool focusing = false;
    Ref<Transform> targetBone;
    Vector3 fixVector{0};  // Euler degrees applied after the look rotation, in its own axes
    float focusSpeed = 10;  // per second
    Quaternion currentRotation = QuaternionIdentity;
    Event<> RotationApplied;  // after each frame's bone rotation
    Quaternion targetRotation = QuaternionIdentity;

    void SetFocus(bool newFocus);

    void AfterUpdate() override;

    static void Describe(TypeBuilder<IKHelper>& t);

private:
    bool blending = false;  // false until the bone first needs writing: it shows its animated pose
};

}  // namespace bf
