#pragma once
// The player's health: strikes take it, it regenerates, a survived hit stuns for half a second
// (further hits are ignored meanwhile) and every hit bumps the low-health effect and shakes the
// camera. The low-health effect is the post-processing volume tagged "HealthPP".
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/player/IDamageable.h"

namespace bf {

class CameraBehaviour;
class PostProcessVolume;
template <class T>
class TypeBuilder;

class Health : public Behaviour, public IDamageable {
public:
    float regenSpeed = 0.2f;            // health points per second
    float maxHealth = 5;                // health points before item effects
    float ppTresholdNormalized = 0.6f;  // 0..1 of maxHealth below which the effect shows
    float amplitude = 0.15f;            // the effect's pulse: added sine's amplitude
    float frequency = 4;                // radians per second of game time
    float hitAmplitude = 0.5f;          // the bump a hit adds to the effect
    float hitTime = 0.4f;               // seconds
    float shakeRadius = 0.15f;          // metres
    float shakeSpeed = 12;              // new jitter targets per second
    float currentHealth = 0;
    Ref<PostProcessVolume> healthPP;
    Ref<CameraBehaviour> cameraBehaviour;
    float stunTime = 0;  // seconds; counts down every frame and may go below 0

    Event<float> Damaged;
    Event<> Dead;
    Event<float> Healed;

    void AddDamage(float damageValue) override;
    void Heal(float value);
    bool Stunned() const { return stunTime > 0; }
    bool IsDead() const { return currentHealth <= 0; }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void Update() override;

    static void Describe(TypeBuilder<Health>& t);

private:
    void FillUp();
    void OnMissionCompleted() { stunTime = 1000000; }
    void OnResurrected();
    Coroutine HitRoutine();
    Coroutine StunWhileDisabled();
    bool stunCountdownRunning = false;
};

}  // namespace bf
