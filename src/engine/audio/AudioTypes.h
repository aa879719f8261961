#pragma once
// Makes the audio components nameable in scenes and templates, and "@sounds/<name>" (WAV, OGG
// or FLAC, in the assets or the generated folder) loadable into `const AudioClip*` fields.
namespace bf {

class TypeRegistry;
struct AssetKind;

void RegisterAudioTypes(TypeRegistry& r);
// Where clips are looked for: the "sounds" folders, WAV, then OGG, then FLAC.
const AssetKind& SoundAssetKind();

}  // namespace bf
