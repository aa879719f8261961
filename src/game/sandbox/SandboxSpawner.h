#pragma once
// Takes effects and flying sprites from the pool now and then, with a sound cue for each.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class AudioSource;
class Sound;
class Template;
template <class T>
class TypeBuilder;

class SandboxSpawner : public Behaviour {
public:
    const Template* effect = nullptr;  // returns itself to the pool through its Timer
    const Template* flyer = nullptr;   // returned to the pool once it leaves the screen
    Sound* spawnSound = nullptr;
    Ref<AudioSource> source;
    float interval = 0.7f;  // seconds of game time between spawns
    float spread = 4;       // metres along the play line around this object

    void Update() override;
    // Takes one effect and one flyer at once (the canvas button calls it too).
    void SpawnEffect();
    int Spawned() const { return spawned; }

    static void Describe(TypeBuilder<SandboxSpawner>& t);

private:
    float untilNext = 0;
    int spawned = 0;
};

}  // namespace bf
