#pragma once
// Drifts up and away once taken from the pool, until its renderer observer sends it back.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/core/IPool.h"

namespace bf {

template <class T>
class TypeBuilder;

class SandboxFlyer : public Behaviour, public IPool {
public:
    Vector3 velocity{0, 2.5f, 1.5f};  // metres per second
    float spin = 180;                 // degrees per second about the view axis

    void OnTakeFromPool() override;
    void Update() override;
    static void Describe(TypeBuilder<SandboxFlyer>& t);

    int Uses() const { return uses; }

private:
    int uses = 0;
};

}  // namespace bf
