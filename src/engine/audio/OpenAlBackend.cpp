// The OpenAL Soft backend: one AL source per voice, one AL buffer per clip (made on first play).
// Sources are listener-relative and AL's own distance model is off: the AudioSystem computes the
// attenuation itself, so that every backend agrees on what is audible.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace bf {
namespace {

constexpr float kMaxPitch = 255;  // OpenAL Soft's own limit
// In world units per second, the same unit as the voices' velocities, because Doppler depends on
// the ratio of the two.
constexpr float kSpeedOfSound = 343.3f;

// Owns the device and the context it is given. A voice number is an index into sources, so callers
// must stay below Voices().
class OpenAlBackend final : public AudioBackend {
public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context, bool loopback)
        : device(device), context(context), loopback(loopback) {
        // An extension function has to be looked up at run time. If it is not found, render stays
        // null and Render returns false.
        if (loopback)
            render =
                reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
    }

    // The order matters: AL will not delete a buffer that a source still holds, a context must not
    // be current when it is destroyed, and a device cannot be closed while it has contexts.
    ~OpenAlBackend() override {
        MakeCurrent();
        for (ALuint s : sources) {
            alSourceStop(s);
            alSourcei(s, AL_BUFFER, 0);
        }
        if (!sources.empty()) alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
        for (auto& [serial, buffer] : buffers) alDeleteBuffers(1, &buffer);
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    // Fewer sources than wanted is still a success: if 32 are wanted and the 17th fails, Voices()
    // is 16. Only having none at all returns false.
    bool Init(int wanted) {
        MakeCurrent();
        alDistanceModel(AL_NONE);
        alDopplerFactor(1.0f);
        alSpeedOfSound(kSpeedOfSound);
        hasRadius = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS") == AL_TRUE;
        // AL keeps its first error until it is read, so an old one would make the loop give up at
        // its first source.
        alGetError();
        sources.reserve(static_cast<size_t>(wanted));
        for (int i = 0; i < wanted; ++i) {
            ALuint s = 0;
            alGenSources(1, &s);
            if (alGetError() != AL_NO_ERROR) break;
            // Positions are then offsets from AL's listener, which is left at its default pose, at
            // the origin looking down -z.
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
            sources.push_back(s);
        }
        buffers.reserve(256);
        return !sources.empty();
    }

    int Voices() const override { return static_cast<int>(sources.size()); }

    void Start(int voice, const AudioClip& clip, const VoiceParams& params, float offsetSeconds,
               bool paused) override {
        MakeCurrent();
        const ALuint s = sources[static_cast<size_t>(voice)];
        // AL refuses to change the buffer of a source that is playing or paused, so the voice's
        // previous sound is stopped and detached first. If the new clip has no buffer, the voice
        // just stays silent.
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        const ALuint buffer = BufferFor(clip);
        if (!buffer) return;
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
        // Parameters and offset are set before playing, so that the first samples mixed already
        // have the right gain and position. The offset needs the buffer attached.
        Apply(s, params);
        alSourcef(s, AL_SEC_OFFSET, std::max(0.0f, offsetSeconds));
        if (!paused) alSourcePlay(s);
    }

    void Update(int voice, const VoiceParams& params) override {
        MakeCurrent();
        Apply(sources[static_cast<size_t>(voice)], params);
    }

    void SetVoicePaused(int voice, bool paused) override {
        MakeCurrent();
        const ALuint s = sources[static_cast<size_t>(voice)];
        ALint state = 0;
        // The state is checked because alSourcePlay on a source that is already playing starts it
        // over, and a sound that has ended must not start again on unpause.
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(s);
        if (!paused && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(s);
    }

    // Seconds are measured in the clip, whatever the pitch: at pitch 2, second 3 is reached 1.5
    // seconds after the start.
    void Seek(int voice, float seconds) override {
        MakeCurrent();
        alSourcef(sources[static_cast<size_t>(voice)], AL_SEC_OFFSET, std::max(0.0f, seconds));
    }

    void Stop(int voice) override {
        MakeCurrent();
        const ALuint s = sources[static_cast<size_t>(voice)];
        alSourceStop(s);
        // Letting go of the buffer allows ClipDestroyed to delete it later.
        alSourcei(s, AL_BUFFER, 0);
    }

    // Voices playing the clip must be stopped before this, since AL will not delete a buffer in
    // use. A clip that was never played has no entry here.
    void ClipDestroyed(const AudioClip& clip) override {
        auto it = buffers.find(clip.Serial());
        if (it == buffers.end()) return;
        MakeCurrent();
        alDeleteBuffers(1, &it->second);
        buffers.erase(it);
    }

    // The buffer must hold two floats per frame, so 512 frames need 1024. When this returns false,
    // out is untouched.
    bool Render(float* out, int frames) override {
        if (!loopback || !render || frames <= 0) return false;
        MakeCurrent();
        render(device, out, frames);
        return true;
    }

private:
    // AL calls act on whichever context is current, and another backend in the process may have
    // made its own current.
    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // Returns 0 for an empty clip or one AL rejects. Failures are not remembered, so the next play
    // tries again.
    ALuint BufferFor(const AudioClip& clip) {
        if (auto it = buffers.find(clip.Serial()); it != buffers.end()) return it->second;
        if (clip.Samples().empty()) return 0;
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        const auto& samples = clip.Samples();
        // The size is in bytes: 44100 stereo frames are 88200 samples, or 176400 bytes. AL copies
        // the data during the call.
        alBufferData(buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip.Frequency());
        if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
            LogError("OpenAL cannot take the sound '{}' (error {:#x})", clip.Name(), e);
            // If no buffer was generated this is still 0, which AL ignores when deleting.
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers.emplace(clip.Serial(), buffer);
        return buffer;
    }

    void Apply(ALuint s, const VoiceParams& p) const {
        // AL rejects a value out of range and keeps the old one, hence the clamps: a pitch of 300
        // becomes 255, and -1 becomes 0.
        alSourcef(s, AL_GAIN, std::max(0.0f, p.gain));
        alSourcef(s, AL_PITCH, std::clamp(p.pitch, 0.0f, kMaxPitch));
        alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        // Our frame is left-handed with +z forward; OpenAL's listener looks down -z.
        alSource3f(s, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
        // Velocity needs the same flip as position, or a sound approaching from ahead would shift
        // in pitch as if it were receding.
        alSource3f(s, AL_VELOCITY, p.velocity.x, p.velocity.y, -p.velocity.z);
        if (hasRadius) alSourcef(s, AL_SOURCE_RADIUS, RadiusFor(p.spread));
    }

    // The sound sits at unit distance, so the radius that gives a spread of s degrees is
    // sin(s / 2) up to 180 and pi / (2 pi - s) beyond (OpenAL Soft's spread formula inverted).
    static float RadiusFor(float spreadDegrees) {
        // Stopping at 359 keeps the last divisor above zero. For example, 60 degrees gives 0.5,
        // 180 gives 1 by either formula, and 270 gives 2.
        const float s = std::clamp(spreadDegrees, 0.0f, 359.0f) * Deg2Rad;
        if (s <= 0) return 0;
        if (s <= Pi) return std::sin(s * 0.5f);
        return Pi / (2 * Pi - s);
    }

    ALCdevice* device;
    ALCcontext* context;
    bool loopback;
    bool hasRadius = false;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    std::vector<ALuint> sources;
    // Keyed by the clip's serial rather than its address, which a later clip could reuse.
    std::unordered_map<uint64_t, ALuint> buffers;
};

}  // namespace

// Returns null with error set on failure. Until the backend exists, each failing path must close
// the device itself.
std::unique_ptr<AudioBackend> CreateOpenAlBackend(const OpenAlOptions& options, std::string& deviceName,
                                                  std::string& error) {
    ALCdevice* device = nullptr;
    std::vector<ALCint> attributes;
    if (options.loopback) {
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
            error = "OpenAL has no loopback device";
            return nullptr;
        }
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        device = open ? open(nullptr) : nullptr;
        if (!device) {
            error = "cannot open OpenAL's loopback device";
            return nullptr;
        }
        // Asked before the context is created, because Render relies on exactly this format.
        if (!supported || !supported(device, options.loopbackFrequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            error = fmt::format("OpenAL's loopback device cannot render stereo floats at {} Hz",
                                options.loopbackFrequency);
            alcCloseDevice(device);
            return nullptr;
        }
        // Pairs of key and value, ended by a single 0.
        attributes = {ALC_FORMAT_CHANNELS_SOFT,
                      ALC_STEREO_SOFT,
                      ALC_FORMAT_TYPE_SOFT,
                      ALC_FLOAT_SOFT,
                      ALC_FREQUENCY,
                      options.loopbackFrequency,
                      0};
    } else {
        device = alcOpenDevice(options.device.empty() ? nullptr : options.device.c_str());
        if (!device) {
            error = options.device.empty()
                        ? std::string("no sound device could be opened")
                        : fmt::format("the sound device '{}' could not be opened", options.device);
            return nullptr;
        }
    }
    ALCcontext* context = alcCreateContext(device, attributes.empty() ? nullptr : attributes.data());
    if (!context) {
        error = fmt::format("cannot create an OpenAL context (error {:#x})", alcGetError(device));
        alcCloseDevice(device);
        return nullptr;
    }
    alcMakeContextCurrent(context);
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    deviceName = name ? name : "";
    auto backend = std::make_unique<OpenAlBackend>(device, context, options.loopback);
    // On failure the backend's destructor releases the context and the device, so nothing is
    // closed here.
    if (!backend->Init(options.voices)) {
        error = "OpenAL gave no sources";
        return nullptr;
    }
    return backend;
}

}  // namespace bf
