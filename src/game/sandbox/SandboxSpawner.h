#pragma once
// Takes effects and flying sprites from the pool now and then, with a sound cue for each.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class AudioSource;
class Sound;
class Text;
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

    Ref<Text> pressCount;   // shows how often the spark button was pressed, over every session

    void OnCreate() override;
    void Update() override;
    // Takes one effect and one flyer at once.
    void SpawnEffect();
    // The canvas button: a spawn, and one more press counted in the settings store.
    void PressButton();
    int Spawned() const { return spawned; }

    static void Describe(TypeBuilder<SandboxSpawner>& t);

    static constexpr const char* kPressesKey = "sandbox.sparkButtonPresses";

private:
    void ShowPresses(int presses);

    float untilNext = 0;
    int spawned = 0;
};

}  // namespace bf
