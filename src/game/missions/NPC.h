#pragma once
// An escorted survivor: walks by itself to its end point while the mission runs, counts once for
// the escort goal on arrival, dies of any single strike (and then is food for zombies), and gets
// up again when the player is resurrected.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/player/IDamageable.h"

namespace bf {

class Animator;
class AudioSource;
class Sound;
class Template;
class Transform;
template <class T>
class TypeBuilder;

class NPC : public Behaviour, public IDamageable {
public:
    const Template* bloodParticle = nullptr;
    int deathAnimationCount = 1;  // triggers "death0" .. "death<count - 1>"
    int rotationSpeed = 180;      // degrees per second
    Ref<Transform> endPosition;   // set by the spawner
    float speed = 1.2f;           // metres per second, also the animator's "speed" while walking
    Ref<Animator> animator;
    Event<> Dead;
    Ref<AudioSource> audioSource;
    Sound* deathSound = nullptr;

    bool IsDead() const { return _dead; }
    bool Reached() const { return reached; }

    // Any strike kills; the value does not matter.
    void AddDamage(float damageValue) override;

    void OnCreate() override;
    void OnStart() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<NPC>& t);

private:
    void OnResurrected();

    bool _dead = false;
    bool reached = false;
    std::string deathTrigger;
};

}  // namespace bf
