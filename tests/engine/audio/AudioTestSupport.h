#pragma once
// Tones made in code and a headless world with an audio system of a chosen mode.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

namespace bf::test {

inline std::shared_ptr<AudioClip> Tone(std::string name, float hz, float seconds, int frequency = 44100) {
    std::vector<float> samples(static_cast<size_t>(std::lround(seconds * static_cast<float>(frequency))));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            0.5f * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / static_cast<float>(frequency));
    return AudioClip::FromSamples(std::move(name), samples, 1, frequency);
}

// A 16-bit WAV of a square wave at a quarter of full scale, starting low.
inline void WriteWav(const std::filesystem::path& path, int channels, int rate, int frames) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 2) ? 0.25f : -0.25f;
    sf_writef_float(f, samples.data(), frames);
    sf_close(f);
}

// Test names for suites that run on several backends.
template <class Info>
std::string BackendName(const Info& info) {
    return info.param == AudioMode::Null ? "Null" : info.param == AudioMode::Loopback ? "Loopback" : "Auto";
}

struct AudioWorld {
    explicit AudioWorld(AudioMode mode, const AudioSystemDef& def = {})
        : audio(world.GetEngine().AddSystem(AudioSystem::Create(mode, def))) {}

    AudioSource& Source(const std::string& objectName) {
        auto& s = world.Create(objectName).AddComponent<AudioSource>();
        return s;
    }

    World world;  // 60 frames per second
    AudioSystem& audio;
};

}  // namespace bf::test
