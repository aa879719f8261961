/*
 * Three Play overloads differ only in where their random numbers come from; PlayDrawn does the
 * shared work of choosing a clip, setting the pitch and playing.
 */
#include "game/core/Sound.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

const AudioClip* Sound::Play(AudioSource& source) { return Play(source, Random::Value()); }

const AudioClip* Sound::Play(AudioSource& source, float pitchValue) {
    return PlayDrawn(source, pitchValue, [](int count) { return Random::Range(0, count); });
}

const AudioClip* Sound::Play(AudioSource& source, RandomStream& random) {
    // The pitch is drawn before the clip, as an argument is evaluated before the call. Swapping
    // them would change what a given stream produces.
    return PlayDrawn(source, random.Value(), [&random](int count) { return random.Range(0, count); });
}

template <class DrawIndex>
const AudioClip* Sound::PlayDrawn(AudioSource& source, float pitchValue, DrawIndex drawIndex) {
    const int count = static_cast<int>(clips.size());
    if (count == 0) return nullptr;
    int index = 0;
    // Redraws until the clip differs from the last one. A single clip must skip this, as the loop
    // would never end.
    if (count > 1) {
        do {
            index = drawIndex(count);
        } while (index == lastSelected);
    }
    lastSelected = index;
    // With a range of 0.9 to 1.1, a pitchValue of 0.75 gives 1.05.
    source.pitch = minPitch + (maxPitch - minPitch) * Clamp01(pitchValue);
    source.PlayOneShot(clips[static_cast<size_t>(index)], volume);
    return clips[static_cast<size_t>(index)];
}

void Sound::Describe(TypeBuilder<Sound>& t) {
    t.Field("clips", &Sound::clips)
        .Field("minPitch", &Sound::minPitch)
        .Field("maxPitch", &Sound::maxPitch)
        .Field("volume", &Sound::volume);
}

}  // namespace bf
