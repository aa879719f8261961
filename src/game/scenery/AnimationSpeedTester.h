#pragma once
// Tries out animation speeds: imposes a time scale and a frame rate and walks its object along
// the world z axis at a set speed, to compare a walk cycle with the ground it covers.
#include "engine/core/Behaviour.h"

namespace bf {

template <class T>
class TypeBuilder;

class AnimationSpeedTester : public Behaviour {
public:
    float speed = 1;          // metres per second along world z
    float timeScale = 1;      // the time scale to impose
    int targetFrameRate = 60; // frames per second to request

    void OnCreate() override;
    void Update() override;

    static void Describe(TypeBuilder<AnimationSpeedTester>& t);
};

}  // namespace bf
