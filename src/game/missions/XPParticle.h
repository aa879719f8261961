#pragma once
// An experience crystal: thrown up and forwards or backwards along the level, it falls and
// bounces on the ground, then flies to the player's hips and adds its point there.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/core/IPool.h"

namespace bf {

template <class T>
class TypeBuilder;

class XPParticle : public Behaviour, public IPool {
public:
    float currentTimeToCollect = 0;  // seconds since taken from the pool
    float pseudoColliderRadius = 0.1f;  // metres: the height at which it bounces
    Vector3 velocity{0};                // m/s

    void OnTakeFromPool() override;
    void Update() override;

    static void Describe(TypeBuilder<XPParticle>& t);

private:
    void MoveFreely(float dt);
};

}  // namespace bf
