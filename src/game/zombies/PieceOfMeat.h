#pragma once
// A chunk of flesh: thrown off a hit zombie (a free body that leaves a blood mark wherever it
// lands and goes back to the pool off-screen), or sitting on a limb as decoration.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/core/IPool.h"

namespace bf {

class Collider;
class RendererObserver;
class RigidBody;
class Template;
template <class T>
class TypeBuilder;

class PieceOfMeat : public Behaviour, public IPool {
public:
    const Template* bloodParticle = nullptr;  // blood mark left where it hits something
    Ref<Collider> collider;
    Ref<RigidBody> rigidbody;
    Ref<RendererObserver> rendererObserver;
    Vector3 initialScale{1};
    Quaternion localRotation{1, 0, 0, 0};
    bool onZombie = false;

    void SaveRotation();
    // A passive decoration on a limb: no collider, kinematic, never returned when off-screen.
    void OnSpawn();
    // A free projectile again, detached from any limb.
    void Launch(const Vector3& force);

    void OnTakeFromPool() override;
    void OnCreate() override;
    void OnContact(const Contact& contact) override;

    static void Describe(TypeBuilder<PieceOfMeat>& t);
};

}  // namespace bf
