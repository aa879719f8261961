#pragma once
// Turns an object about its own forward axis at a steady speed.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace bf {

template <class T>
class TypeBuilder;

class Rotate : public Behaviour {
public:
    float rotateSpeed = 360;  // degrees per second
    Vector3 _rotate{0};       // Euler degrees per second, set before the first frame

    void OnStart() override;
    void Update() override;

    static void Describe(TypeBuilder<Rotate>& t);
};

}  // namespace bf
