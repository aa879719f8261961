#pragma once
// A zombie's voice: ambient groans one after another, and its attack, hit and death sounds.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/core/IPool.h"

namespace bf {

class AudioSource;
class Sound;
template <class T>
class TypeBuilder;

class ZombieSoundController : public Behaviour, public IPool {
public:
    Ref<AudioSource> source;  // added to this object when created
    Sound* ambSound = nullptr;
    Sound* attackSound = nullptr;
    Sound* hitSound = nullptr;
    Sound* deathSound = nullptr;
    float timeToNextAmbSound = 0;  // seconds

    // Plays the attack sound after `delay` seconds of unscaled time.
    void Attack(float delay);
    void Hit();
    // Stops the groans for the rest of this life.
    void Death();

    void OnTakeFromPool() override;
    void OnCreate() override;
    void Update() override;

    static void Describe(TypeBuilder<ZombieSoundController>& t);

private:
    void PlayAttack();
};

}  // namespace bf
