#pragma once
// Inside the audio module: what a backend is told about each voice. The AudioSystem keeps all
// state and timing; a backend only makes it heard.
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace bf {

class AudioClip;

// A voice's sound as the listener hears it, in the listener's frame (x right, y up, z forward).
struct VoiceParams {
    float gain = 1;   // every volume and the distance attenuation, multiplied
    float pitch = 1;  // >= 0
    bool loop = false;
    Vector3 direction{0};  // unit direction to the sound, or zero for "in the head" (2-D)
    Vector3 velocity{0};   // relative velocity scaled by the Doppler level, metres per second
    float spread = 0;      // degrees
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // How many voices it can sound at once (may be fewer than asked for).
    virtual int Voices() const = 0;
    virtual void Start(int voice, const AudioClip& clip, const VoiceParams& params, float offsetSeconds,
                       bool paused) = 0;
    virtual void Update(int voice, const VoiceParams& params) = 0;
    virtual void SetVoicePaused(int voice, bool paused) = 0;
    virtual void Seek(int voice, float seconds) = 0;
    virtual void Stop(int voice) = 0;
    // Voices using the clip were stopped first.
    virtual void ClipDestroyed(const AudioClip& clip) = 0;
    virtual bool Render(float* out, int frames) = 0;
};

class NullAudioBackend final : public AudioBackend {
public:
    explicit NullAudioBackend(int voices) : voices(voices) {}
    int Voices() const override { return voices; }
    void Start(int, const AudioClip&, const VoiceParams&, float, bool) override {}
    void Update(int, const VoiceParams&) override {}
    void SetVoicePaused(int, bool) override {}
    void Seek(int, float) override {}
    void Stop(int) override {}
    void ClipDestroyed(const AudioClip&) override {}
    bool Render(float*, int) override { return false; }

private:
    int voices;
};

struct OpenAlOptions {
    bool loopback = false;
    std::string device;  // empty: the default output
    int voices = 32;
    int loopbackFrequency = 44100;
};

// Null with `error` set when no device or context could be made. `deviceName` is what opened.
std::unique_ptr<AudioBackend> CreateOpenAlBackend(const OpenAlOptions& options, std::string& deviceName,
                                                  std::string& error);

}  // namespace bf
