#pragma once
// A place in the world that plays sounds: one main clip (Play, Stop, Pause, loop) and any number
// of overlapping one-shots. Voices come from the AudioSystem's shared pool; timing is kept by the
// system, so IsPlaying and Time read the same with or without a sound device.
#include "engine/core/Behaviour.h"

namespace bf {

class AudioClip;
template <class T>
class TypeBuilder;

enum class RolloffMode { Logarithmic, Linear };

// The mixer group a source sounds through: the player sets each group's volume apart.
enum class AudioGroup { Effects = 0, Music = 1 };
inline constexpr int kAudioGroupCount = 2;

class AudioSource : public Behaviour {
public:
    ~AudioSource() override;

    const AudioClip* clip = nullptr;  // the main clip, for Play
    float volume = 1;                 // 0..1, scales every sound of this source
    float pitch = 1;                  // playback rate; 2 = an octave up. Read live by the main clip
    bool loop = false;                // the main clip starts over at its end
    bool playOnAwake = true;          // the main clip starts when the source is enabled
    bool mute = false;                // sounds go on, silently
    float spatialBlend = 0;           // 0 = 2-D (no distance, no panning), 1 = fully 3-D
    float dopplerLevel = 1;           // 0 = no Doppler shift
    float spread = 0;                 // degrees of the sound's width around its direction, 0..360
    RolloffMode rolloffMode = RolloffMode::Logarithmic;
    float minDistance = 1;    // metres within which the sound is at full volume
    float maxDistance = 500;  // metres: silent beyond (linear), stops fading beyond (logarithmic)
    AudioGroup group = AudioGroup::Effects;
    bool ignoreGroupHold = false;  // sounds on while its group is held (a pause menu's own clicks)

    // Starts the main clip from the beginning (restarts it if it plays).
    void Play();
    // Ends the main clip and every one-shot of this source.
    void Stop();
    // Holds or resumes what this source is playing now.
    void Pause();
    void UnPause();
    // Plays clip once over whatever already plays, at the source's pitch of this moment.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);

    // True while the main clip or any one-shot of this source is sounding (not held by Pause).
    bool IsPlaying() const;
    // Position in the main clip, seconds; 0 when it does not play.
    float Time() const;
    void SetTime(float seconds);

    static void Describe(TypeBuilder<AudioSource>& t);

    void OnEnable() override;
    void OnDisable() override;
};

// Distance attenuation of a 3-D sound, 0..1: linear from 1 at minDistance to 0 at maxDistance;
// logarithmic as minDistance / distance, held from maxDistance on.
float DistanceGain(RolloffMode mode, float minDistance, float maxDistance, float distance);

}  // namespace bf
