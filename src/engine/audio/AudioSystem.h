#pragma once
// The engine's sound: a shared pool of voices, the listener, master volume and pause, and a
// record of every play. Backends: OpenAL Soft on an output device; a loopback device rendered on
// demand (tests); or none at all (headless, or no device could be opened). Voice timing lives
// here, not in the backend, so every backend keeps exactly the same state.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace bf {

class AudioBackend;
class AudioClip;
class AudioSource;
struct VoiceParams;

enum class AudioMode {
    Auto,     // the output device; the null backend, with one warning, when it cannot be opened
    Null,     // no sound device at all (headless)
    Loopback  // OpenAL renders into RenderSamples' buffer instead of a device
};

struct AudioSystemDef {
    int voices = 32;                // shared by every source; when all sound, the oldest is cut
    std::string device;             // output device by name; empty = the system's default
    int loopbackFrequency = 44100;  // frames per second rendered by RenderSamples
    int playRecordCapacity = 1024;  // plays kept by Plays(); the oldest half goes when it is full
};

// One started sound, as the tests and tools read it back.
struct PlayRecord {
    static constexpr size_t kNameSize = 48;  // longer names are cut
    char clip[kNameSize] = {};
    char source[kNameSize] = {};  // name of the source's scene object
    float pitch = 1;              // as started
    float volume = 1;             // the source's volume times the one-shot's volume scale
    double time = 0;              // game time of the play, seconds
    double realTime = 0;          // unscaled time of the play, seconds
    bool oneShot = false;

    std::string_view ClipName() const { return clip; }
    std::string_view SourceName() const { return source; }
};

class AudioSystem : public EngineSystem {
public:
    static std::unique_ptr<AudioSystem> Create(AudioMode mode, const AudioSystemDef& def = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The system that sources play through (the one created last); null when there is none.
    static AudioSystem* Instance();

    // What actually runs: Null after a fallback.
    AudioMode Mode() const { return mode; }
    const std::string& BackendName() const { return backendName; }

    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume; }
    // Holds every sound, and the clocks of every voice, until unpaused.
    void SetPaused(bool paused);
    bool Paused() const { return paused; }

    // Mixer groups: the player's volume of each (0..1), a passing scale on top of it (music made
    // softer behind a menu), and a hold that pauses the group's voices, new ones included, except
    // those of sources that ignore it. Mute silences everything and keeps the volumes.
    void SetGroupVolume(AudioGroup group, float volume);
    float GroupVolume(AudioGroup group) const { return groups[Index(group)].volume; }
    void SetGroupScale(AudioGroup group, float scale);
    float GroupScale(AudioGroup group) const { return groups[Index(group)].scale; }
    void SetGroupHeld(AudioGroup group, bool held);
    bool GroupHeld(AudioGroup group) const { return groups[Index(group)].held; }
    void SetMuted(bool muted) { this->muted = muted; }
    bool Muted() const { return muted; }
    // The gain a group's sounds get now: master, mute, the group's volume and scale.
    float GroupGain(AudioGroup group) const;

    const std::vector<PlayRecord>& Plays() const { return plays; }
    void ClearPlays() { plays.clear(); }

    int VoiceCount() const { return static_cast<int>(voices.size()); }
    int ActiveVoiceCount() const;

    // Loopback: mixes the next `frames` stereo frames (interleaved floats, 2 per frame) into out.
    // Elsewhere fills silence and returns false.
    bool RenderSamples(float* out, int frames);
    int OutputFrequency() const { return outputFrequency; }

    // Follows the listener and the sources, ends finished voices and frees them.
    void FrameEnd(Scene& scene) override;

private:
    friend class AudioSource;
    friend class AudioClip;

    struct Voice {
        bool active = false;
        bool oneShot = false;
        bool paused = false;  // held by its source's Pause
        bool held = false;    // held by its group
        AudioGroup group = AudioGroup::Effects;
        AudioSource* source = nullptr;
        Handle sourceHandle;
        uint64_t clipSerial = 0;
        double length = 0;     // clip seconds at pitch 1
        double position = 0;   // clip seconds played, valid at clockTime
        double clockTime = 0;  // unscaled time
        float rate = 1;        // |pitch|
        float volumeScale = 1;
        bool loop = false;
        uint64_t startOrder = 0;
        Vector3 lastPosition{0};
    };

    AudioSystem(std::unique_ptr<AudioBackend> backend, AudioMode mode, std::string backendName,
                const AudioSystemDef& def);

    // Used by AudioSource.
    void Play(AudioSource& source);
    void PlayOneShot(AudioSource& source, const AudioClip& clip, float volumeScale);
    void StopSource(const AudioSource& source);
    void PauseSource(const AudioSource& source, bool pause);
    bool IsPlaying(const AudioSource& source) const;
    float SourceTime(const AudioSource& source) const;
    void SetSourceTime(const AudioSource& source, float seconds);
    // Used by AudioClip.
    void ClipDestroyed(const AudioClip& clip);

    int StartVoice(AudioSource& source, const AudioClip& clip, bool oneShot, float volumeScale);
    int FindFreeVoice();
    int MainVoiceOf(const AudioSource& source) const;
    bool Running(const Voice& v) const { return !paused && !v.paused && !v.held; }
    static size_t Index(AudioGroup g) { return static_cast<size_t>(g) % kAudioGroupCount; }
    void ApplyHold(int index);
    double PositionNow(const Voice& v) const;
    void Advance(Voice& v);
    void Finish(int index);
    void UpdateListener(float dt);
    // What the backend is told of a voice; dt = 0 when it starts between frame ends.
    VoiceParams Params(Voice& v, float dt);
    void Record(const AudioSource& source, const AudioClip& clip, float pitch, float volume, bool oneShot);

    std::unique_ptr<AudioBackend> backend;
    AudioMode mode;
    std::string backendName;
    int outputFrequency = 0;
    std::vector<Voice> voices;
    std::vector<PlayRecord> plays;
    size_t playCapacity = 0;
    float masterVolume = 1;
    struct Group {
        float volume = 1;
        float scale = 1;
        bool held = false;
    };
    Group groups[kAudioGroupCount];
    bool muted = false;
    bool paused = false;
    bool warnedVoicesBusy = false;
    uint64_t startCounter = 0;

    // The listener's pose as of the last frame end.
    Vector3 listenerPosition{0};
    Quaternion listenerRotation{1, 0, 0, 0};
    Vector3 listenerVelocity{0};
    Handle listenerHandle;
};

}  // namespace bf
