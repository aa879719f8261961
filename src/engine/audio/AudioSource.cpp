/*
 * Passes what a source is asked to do on to the AudioSystem instance, which holds the voices, and
 * computes distance attenuation. With no system, sounds are dropped, IsPlaying is false and Time
 * is 0.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace bf {
namespace {

// The warned flag is shared by all sources, so only the first lost sound is named.
AudioSystem* SystemFor(const AudioSource& source, const char* what) {
    AudioSystem* system = AudioSystem::Instance();
    if (!system) {
        // Once: a game without an audio system is a setup fault, not a per-frame one.
        static bool warned = false;
        if (!warned) LogWarning("no audio system: '{}' on '{}' is not heard", what, source.Name());
        warned = true;
    }
    return system;
}

}  // namespace

// Voices point back at their source, so they must end before it goes.
AudioSource::~AudioSource() {
    if (AudioSystem* system = AudioSystem::Instance()) system->StopSource(*this);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (AudioSystem* system = AudioSystem::Instance()) system->StopSource(*this);
}

void AudioSource::Play() {
    if (!clip) {
        LogWarning("the audio source on '{}' has no clip to play", Name());
        return;
    }
    if (!IsActiveAndEnabled()) return;  // a disabled source is silent, as after OnDisable
    if (AudioSystem* system = SystemFor(*this, clip->Name().c_str())) system->Play(*this);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot) {
        LogWarning("a one-shot without a clip on '{}'", Name());
        return;
    }
    if (!IsActiveAndEnabled()) return;
    if (AudioSystem* system = SystemFor(*this, oneShot->Name().c_str()))
        system->PlayOneShot(*this, *oneShot, volumeScale);
}

void AudioSource::Stop() {
    if (AudioSystem* system = AudioSystem::Instance()) system->StopSource(*this);
}

void AudioSource::Pause() {
    if (AudioSystem* system = AudioSystem::Instance()) system->PauseSource(*this, true);
}

void AudioSource::UnPause() {
    if (AudioSystem* system = AudioSystem::Instance()) system->PauseSource(*this, false);
}

bool AudioSource::IsPlaying() const {
    const AudioSystem* system = AudioSystem::Instance();
    return system && system->IsPlaying(*this);
}

float AudioSource::Time() const {
    const AudioSystem* system = AudioSystem::Instance();
    return system ? system->SourceTime(*this) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    if (AudioSystem* system = AudioSystem::Instance()) system->SetSourceTime(*this, seconds);
}

// With distances 1 and 5, linear at 3 gives 1 - 2/4 = 0.5. With 1 and 500, logarithmic at 4 gives
// 0.25, and from 500 on stays at 0.002.
float DistanceGain(RolloffMode mode, float minDistance, float maxDistance, float distance) {
    minDistance = std::max(minDistance, 0.0f);
    // Raised after the minimum is floored at 0, because std::clamp needs its lower bound not to
    // exceed the upper.
    maxDistance = std::max(maxDistance, minDistance);
    const float d = std::clamp(distance, minDistance, maxDistance);
    if (mode == RolloffMode::Linear) {
        // An empty range would divide by zero, so it becomes a step from full to silent.
        if (maxDistance <= minDistance) return distance <= minDistance ? 1.0f : 0.0f;
        return 1.0f - (d - minDistance) / (maxDistance - minDistance);
    }
    // A zero minimum would give 0/0 at the source itself; here only that point is heard.
    if (minDistance <= 0) return d <= 0 ? 1.0f : 0.0f;
    return minDistance / d;
}

}  // namespace bf
