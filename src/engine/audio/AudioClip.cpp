#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace bf {
namespace {

std::atomic<uint64_t> nextSerial{1};
constexpr int64_t kMaxSamples = int64_t{1} << 27;  // about 25 minutes of stereo at 44.1 kHz

int16_t ToSample(float v) {
    if (!(v == v)) return 0;  // NaN
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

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
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        error = fmt::format("cannot read sound '{}': {}", path.string(), sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 2) {
        error = fmt::format("sound '{}' has {} channels; only mono and stereo are supported", path.string(),
                            info.channels);
        return nullptr;
    }
    if (info.samplerate <= 0) {
        error = fmt::format("sound '{}' has no valid sample rate", path.string());
        return nullptr;
    }
    if (info.frames > kMaxSamples / info.channels) {
        error = fmt::format("sound '{}' is too long ({} frames)", path.string(),
                            static_cast<long long>(info.frames));
        return nullptr;
    }

    std::vector<int16_t> samples;
    if (info.frames > 0) samples.reserve(static_cast<size_t>(info.frames * info.channels));
    constexpr sf_count_t kChunkFrames = 4096;
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), chunk.data(), kChunkFrames);
        if (got <= 0) break;
        const size_t count = static_cast<size_t>(got * info.channels);
        if (static_cast<int64_t>(samples.size() + count) > kMaxSamples) {
            error = fmt::format("sound '{}' is too long", path.string());
            return nullptr;
        }
        for (size_t i = 0; i < count; ++i) samples.push_back(ToSample(chunk[i]));
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        error = fmt::format("cannot read sound '{}': {}", path.string(), sf_strerror(file.get()));
        return nullptr;
    }
    return std::unique_ptr<AudioClip>(
        new AudioClip(path.stem().string(), std::move(samples), info.channels, info.samplerate));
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
