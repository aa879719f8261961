#pragma once
// A sound effect: interchangeable clips with a pitch range and a volume, played as one-shots,
// never the same clip twice in a row. The last choice is shared by every source of this asset.
#include <vector>

namespace bf {

class AudioClip;
class AudioSource;
class RandomStream;
template <class T>
class TypeBuilder;

class Sound {
public:
    std::vector<const AudioClip*> clips;
    float minPitch = 1;
    float maxPitch = 1;
    float volume = 1;  // volume scale of each play
    int lastSelected = 0;

    // Plays with a pitch value drawn from [0, 1]; returns the clip played (null without clips).
    const AudioClip* Play(AudioSource& source);
    // pitchValue 0 gives minPitch, 1 maxPitch (clamped); the pitch stays on the source.
    const AudioClip* Play(AudioSource& source, float pitchValue);
    // Draws the clip and the pitch from `random` instead of the game's stream.
    const AudioClip* Play(AudioSource& source, RandomStream& random);

    static void Describe(TypeBuilder<Sound>& t);

private:
    template <class DrawIndex>
    const AudioClip* PlayDrawn(AudioSource& source, float pitchValue, DrawIndex drawIndex);
};

}  // namespace bf
