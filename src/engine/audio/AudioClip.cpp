#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundDecoder.h"
#include "engine/core/Log.h"

namespace bf {
namespace {

std::atomic<uint64_t> nextSerial{1};
constexpr int64_t kMaxSamples = int64_t{1} << 27;  // about 25 minutes of stereo at 44.1 kHz

// Rounds half away from zero, as lround does, without its library call: a minute of stereo music
// is five million samples, converted while the scene that plays it loads.
int16_t ToSample(float v) {
    if (!(v == v)) return 0;  // NaN
    const float s = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
    return static_cast<int16_t>(s + (s >= 0 ? 0.5f : -0.5f));  // exact: |s| < 2^23
}

}  // namespace

AudioClip::AudioClip(std::string n, std::vector<int16_t> s, int c, int f)
    : name(std::move(n)), samples(std::move(s)), channels(c), frequency(f), serial(nextSerial++) {}

AudioClip::~AudioClip() {
    // Voices still playing this clip end with it, and the backend lets its copy go.
    if (AudioSystem* system = AudioSystem::Instance()) system->ClipDestroyed(*this);
}

float AudioClip::Length() const {
    return frequency > 0 ? static_cast<float>(static_cast<double>(Frames()) / frequency) : 0.0f;
}

std::unique_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path) {
    std::string error;
    auto clip = Load(path, error);
    if (!clip) LogError("{}", error);
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path, std::string& error) {
    DecodedSound sound;
    if (!DecodeSoundFile(path, kMaxSamples, sound, error)) return nullptr;
    std::vector<int16_t> samples(sound.samples.size());
    std::transform(sound.samples.begin(), sound.samples.end(), samples.begin(), ToSample);
    return std::unique_ptr<AudioClip>(
        new AudioClip(path.stem().string(), std::move(samples), sound.channels, sound.frequency));
}

std::unique_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::span<const float> interleaved,
                                                  int channels, int frequency) {
    if (channels < 1 || channels > 2 || frequency <= 0 ||
        interleaved.size() % static_cast<size_t>(channels) != 0 ||
        static_cast<int64_t>(interleaved.size()) > kMaxSamples) {
        LogError("audio clip '{}': {} samples in {} channels at {} Hz cannot make a clip", name,
                 interleaved.size(), channels, frequency);
        return nullptr;
    }
    std::vector<int16_t> samples(interleaved.size());
    std::transform(interleaved.begin(), interleaved.end(), samples.begin(), ToSample);
    return std::unique_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

}  // namespace bf
