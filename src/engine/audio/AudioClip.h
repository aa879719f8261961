#pragma once
// A sound held in memory as 16-bit samples, mono or stereo: loaded once from WAV, OGG or FLAC
// and shared by every source that plays it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace bf {

class AudioClip {
public:
    // Null, with the reason logged, when the file cannot be read or holds more than two channels.
    static std::unique_ptr<AudioClip> Load(const std::filesystem::path& path);
    // The same, with the reason returned instead of logged.
    static std::unique_ptr<AudioClip> Load(const std::filesystem::path& path, std::string& error);
    // From interleaved samples in [-1, 1] (tests, generated tones). Null, logged, on bad arguments.
    static std::unique_ptr<AudioClip> FromSamples(std::string name, std::span<const float> interleaved,
                                                  int channels, int frequency);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    const std::string& Name() const { return name; }
    float Length() const;                        // seconds at pitch 1
    int Frequency() const { return frequency; }  // frames per second
    int Channels() const { return channels; }
    int64_t Frames() const { return channels ? static_cast<int64_t>(samples.size()) / channels : 0; }
    const std::vector<int16_t>& Samples() const { return samples; }  // interleaved
    // Unique for the run, so that a backend never mistakes a new clip for a freed one.
    uint64_t Serial() const { return serial; }

private:
    AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency);

    std::string name;
    std::vector<int16_t> samples;
    int channels = 1;
    int frequency = 44100;
    uint64_t serial = 0;
};

}  // namespace bf
