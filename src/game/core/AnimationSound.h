#pragma once
// Sounds that animation events ask for by index, with a shortest pause between two plays.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace bf {

class AudioSource;
class Sound;
template <class T>
class TypeBuilder;

class AnimationSound : public Behaviour {
public:
    std::vector<Sound*> sounds;
    Ref<AudioSource> source;
    float defaultPitchValue = 0.5f;     // 0 = the sound's minPitch, 1 = its maxPitch
    float minPauseBetweenPlays = 0.2f;  // seconds of game time

    void Play(int soundIdx);
    static void Describe(TypeBuilder<AnimationSound>& t);

private:
    double lastPlayTime = 0;  // game time of the last play
};

}  // namespace bf
