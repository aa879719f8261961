/*
 * Plays one of a list of sounds by index through a single audio source, dropping requests that
 * come too soon after the last one.
 */
#include "game/core/AnimationSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"
#include "game/core/Sound.h"

namespace bf {

void AnimationSound::Play(int soundIdx) {
    // With the default pause, a request at 5.1 s after one at 5.0 s is dropped without moving the
    // stored time, so one at 5.3 s passes.
    if (Time::time - lastPlayTime < minPauseBetweenPlays) return;
    lastPlayTime = Time::time;
    AudioSource* s = source.Get();
    if (!s || soundIdx < 0 || soundIdx >= static_cast<int>(sounds.size()) || !sounds[size_t(soundIdx)]) return;
    sounds[static_cast<size_t>(soundIdx)]->Play(*s, defaultPitchValue);
}

void AnimationSound::Describe(TypeBuilder<AnimationSound>& t) {
    t.Field("sounds", &AnimationSound::sounds)
        .Field("source", &AnimationSound::source)
        .Field("defaultPitchValue", &AnimationSound::defaultPitchValue)
        .Field("minPauseBetweenPlays", &AnimationSound::minPauseBetweenPlays)
        .Method("Play", &AnimationSound::Play);
}

}  // namespace bf
