#pragma once
// A pooled arrow: flies a ballistic path it integrates itself in the physics steps, nose along
// the velocity; sticks into a zombie it wounds, bounces off armor with sparks, glances off the
// ground at a quarter of its speed. Perforation lets it pass through one zombie.
#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "game/core/IPool.h"

namespace bf {

class AudioSource;
class Collider;
class Enemy;
class RendererObserver;
class RigidBody;
class Sound;
class Template;
template <class T>
class TypeBuilder;

class Arrow : public Behaviour, public IPool {
public:
    static constexpr int perforatingCount = 1;

    Ref<RigidBody> rigidbody;
    Ref<Transform> centerOfMass;
    float penetrating = 0.12f;  // metres past the wounded collider's centre
    const Template* sparkParticle = nullptr;
    bool isDangerous = false;
    Ref<Collider> collider;  // the solid one; off while stuck
    static inline uint32_t layerMask = 0;
    int currentPerforatingCount = 0;
    std::vector<Ref<Enemy>> ignoreEnemies;
    std::array<RaycastHit, 12> rayCastResults{};
    Ref<RendererObserver> rendererObserver;
    Vector3 launchImpulse{0};   // m/s along the arrow's forward
    Vector3 gravityVelocity{0};  // m/s gathered since launch
    float minLaunchForce = 8;    // m/s at force 0
    float maxLaunchForce = 32;   // m/s at force 1
    Ref<AudioSource> source;
    Sound* launchSound = nullptr;
    Sound* meatHitSound = nullptr;
    Sound* armorHitSound = nullptr;

    Vector3 Velocity() const { return launchImpulse + gravityVelocity; }
    void Launch(float forceValue);
    void OnTakeFromPool() override;

    void OnCreate() override;
    void FixedStep() override;
    void OnContact(const Contact& contact) override;
    void OnTrigger(Collider& other) override;

    static void Describe(TypeBuilder<Arrow>& t);

private:
    // The launch speed's place between the minimum and maximum: the hit sounds' pitch.
    float PitchValue() const;
    void StopFlight(bool observe);
    // A collider of a zombie this arrow passed through, or that zombie itself.
    bool Ignores(const Collider& other) const;
    bool Ignores(const Enemy* enemy) const;
};

}  // namespace bf
