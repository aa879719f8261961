/*
 * Ties the audio classes to the names that scenes and templates use. RegisterAudioTypes enters the
 * enums and components in the registry and gives Assets a way to load clips, while Describe lists
 * what can be reached on a source by name.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Assets.h"
#include "engine/data/TypeRegistry.h"

namespace bf {

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    // These strings are what data refers to, so changing one breaks the data that uses it, while a
    // C++ member can be renamed freely.
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("dopplerLevel", &AudioSource::dopplerLevel)
        .Field("spread", &AudioSource::spread)
        .Field("rolloffMode", &AudioSource::rolloffMode)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("group", &AudioSource::group)
        .Field("ignoreGroupHold", &AudioSource::ignoreGroupHold)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

const AssetKind& SoundAssetKind() {
    // Built on the first call and kept until the program exits, so callers may hold the reference.
    static const AssetKind kind{"sounds", {".wav", ".ogg", ".flac"}};
    return kind;
}

void RegisterAudioTypes(TypeRegistry& r) {
    // The name in data differs from the C++ type's, RolloffMode.
    r.Enum<RolloffMode>("AudioRolloffMode",
                        {{"Logarithmic", RolloffMode::Logarithmic}, {"Linear", RolloffMode::Linear}});
    r.Enum<AudioGroup>("AudioGroup", {{"Effects", AudioGroup::Effects}, {"Music", AudioGroup::Music}});
    r.Component<AudioSource>("AudioSource");
    r.Component<AudioListener>("AudioListener");
    Assets::RegisterLoader<AudioClip>(SoundAssetKind(),
                                      [](const AssetFile& f) { return AudioClip::Load(f.path); });
}

}  // namespace bf
