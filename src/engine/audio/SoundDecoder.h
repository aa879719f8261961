#pragma once
// Internal to the audio module: reads a sound file whole into interleaved float samples.
// libsndfile on the desktop (WAV, Ogg Vorbis, FLAC); in the browser build, whose sounds are
// all shipped as Ogg Vorbis, a Vorbis decoder of its own.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bf {

struct DecodedSound {
    std::vector<float> samples;  // interleaved, in [-1, 1]
    int channels = 0;            // 1 or 2
    int frequency = 0;           // frames per second
};

// False, with `error` naming the file and the cause, when the file cannot be read, is not mono
// or stereo, has no sample rate, or holds more than `maxSamples` samples.
bool DecodeSoundFile(const std::filesystem::path& path, int64_t maxSamples, DecodedSound& out, std::string& error);

}  // namespace bf
