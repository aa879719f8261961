#pragma once
// Turns an object about its own up axis and, optionally, bobs it up and down around where it
// started: pickups and decorations.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace bf {

template <class T>
class TypeBuilder;

class SpinAnimation : public Behaviour {
public:
    float spinSpeed = 90;       // degrees per second about the object's own up axis
    float jugleSpeed = 0;       // radians per second of game time; 0: no bobbing
    float jugleAplitude = 0.1f; // metres
    Vector3 initialPosition{0}; // world position when created

    void OnCreate() override;
    void Update() override;

    static void Describe(TypeBuilder<SpinAnimation>& t);
};

}  // namespace bf
