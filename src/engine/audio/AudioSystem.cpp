/*
 * Runs a fixed pool of voices and works out from unscaled time where each one stands; the backend
 * is only told what to sound. Play and PlayOneShot go through StartVoice, which takes a voice,
 * fills it from the source, starts the backend with Params and records the play. FrameEnd
 * refreshes the listener, moves each active voice on, finishes those that are done and sends the
 * others new Params. A playing voice's rate, pause or hold changes only after Advance has banked
 * its position under the old state.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace bf {
namespace {

AudioSystem* instance = nullptr;
constexpr int kMaxVoices = 256;
constexpr float kMaxDopplerSpeed = 170.0f;  // metres per second; a teleport must not howl

// Longer names are cut so that the closing zero still fits.
void CopyName(char* out, std::string_view name) {
    const size_t n = std::min(name.size(), PlayRecord::kNameSize - 1);
    std::memcpy(out, name.data(), n);
    out[n] = '\0';
}

// The position clock only runs forwards: a pitch of -2 counts as 2, and NaN or infinity as 1.
float SafeRate(float pitch) {
    return std::isfinite(pitch) ? std::fabs(pitch) : 1.0f;
}

struct ListenerPose {
    Vector3 position;
    Quaternion rotation;
};

}  // namespace

// Does not return null for want of a device: the fallback reports AudioMode::Null and still keeps
// time for its voices.
std::unique_ptr<AudioSystem> AudioSystem::Create(AudioMode mode, const AudioSystemDef& def) {
    AudioSystemDef d = def;
    d.voices = std::clamp(d.voices, 1, kMaxVoices);
    // Record drops half the capacity when full; with a capacity of 1 that half would be 0 and the
    // list would keep growing.
    d.playRecordCapacity = std::max(d.playRecordCapacity, 2);
    if (mode != AudioMode::Null) {
        OpenAlOptions options{.loopback = mode == AudioMode::Loopback,
                              .device = d.device,
                              .voices = d.voices,
                              .loopbackFrequency = d.loopbackFrequency};
        std::string deviceName, error;
        if (auto backend = CreateOpenAlBackend(options, deviceName, error)) {
            std::string name = (mode == AudioMode::Loopback ? "OpenAL loopback: " : "OpenAL: ") + deviceName;
            return std::unique_ptr<AudioSystem>(
                new AudioSystem(std::move(backend), mode, std::move(name), d));
        }
        LogWarning("{}; the game runs without sound", error);
    }
    return std::unique_ptr<AudioSystem>(
        new AudioSystem(std::make_unique<NullAudioBackend>(d.voices), AudioMode::Null, "null", d));
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> b, AudioMode m, std::string name,
                         const AudioSystemDef& def)
    : backend(std::move(b)), mode(m), backendName(std::move(name)) {
    if (mode == AudioMode::Loopback) outputFrequency = def.loopbackFrequency;
    // Sized by what the backend offers, which may be fewer voices than asked for, so indices match
    // on both sides.
    voices.resize(static_cast<size_t>(backend->Voices()));
    playCapacity = static_cast<size_t>(def.playRecordCapacity);
    plays.reserve(playCapacity);
    instance = this;
}

AudioSystem::~AudioSystem() {
    for (int i = 0; i < VoiceCount(); ++i)
        if (voices[static_cast<size_t>(i)].active) Finish(i);
    // A system created later has taken over the pointer and must keep it.
    if (instance == this) instance = nullptr;
}

AudioSystem* AudioSystem::Instance() {
    return instance;
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume = std::isfinite(volume) ? std::max(volume, 0.0f) : 1.0f;
}

void AudioSystem::SetPaused(bool value) {
    if (paused == value) return;
    // Banks every position before the flag flips. On resuming, this also moves clockTime to now,
    // so the time spent paused is not counted as played.
    for (auto& v : voices)
        if (v.active) Advance(v);
    paused = value;
    for (int i = 0; i < VoiceCount(); ++i) {
        const Voice& v = voices[static_cast<size_t>(i)];
        // The system's pause, the source's pause and the group's hold are separate; a voice sounds
        // only when none is set.
        if (v.active) backend->SetVoicePaused(i, paused || v.paused || v.held);
    }
}

void AudioSystem::SetGroupVolume(AudioGroup group, float volume) {
    groups[Index(group)].volume = std::isfinite(volume) ? Clamp01(volume) : 1.0f;
}

void AudioSystem::SetGroupScale(AudioGroup group, float scale) {
    groups[Index(group)].scale = std::isfinite(scale) ? std::max(scale, 0.0f) : 1.0f;
}

void AudioSystem::SetGroupHeld(AudioGroup group, bool held) {
    if (groups[Index(group)].held == held) return;
    groups[Index(group)].held = held;
    for (int i = 0; i < VoiceCount(); ++i)
        if (voices[static_cast<size_t>(i)].active && voices[static_cast<size_t>(i)].group == group) ApplyHold(i);
}

// Settles one voice after its group's hold changed. A voice whose source ignores holds stays as it
// is.
void AudioSystem::ApplyHold(int index) {
    Voice& v = voices[static_cast<size_t>(index)];
    const bool held = groups[Index(v.group)].held && !(v.source && v.source->ignoreGroupHold);
    if (v.held == held) return;
    Advance(v);
    v.held = held;
    backend->SetVoicePaused(index, paused || v.paused || v.held);
}

// Master 0.5, volume 0.8 and scale 0.5 give 0.2. Volume stops at 1, but master and scale may go
// above it.
float AudioSystem::GroupGain(AudioGroup group) const {
    if (muted) return 0.0f;
    const Group& g = groups[Index(group)];
    return masterVolume * g.volume * g.scale;
}

int AudioSystem::ActiveVoiceCount() const {
    return static_cast<int>(
        std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.active; }));
}

bool AudioSystem::RenderSamples(float* out, int frames) {
    if (!out || frames <= 0) return false;
    if (backend->Render(out, frames)) return true;
    // Two floats per frame: out must have room for 1024 values when 512 frames are asked for.
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    return false;
}

// From position 2 at rate 2, half a second later gives 3. The result can pass the clip's length;
// callers wrap or cap it.
double AudioSystem::PositionNow(const Voice& v) const {
    if (!Running(v)) return v.position;
    return v.position + (Time::unscaledTime - v.clockTime) * v.rate;
}

void AudioSystem::Advance(Voice& v) {
    v.position = PositionNow(v);
    v.clockTime = Time::unscaledTime;
}

// A source has at most one such voice, since StartVoice reuses it.
int AudioSystem::MainVoiceOf(const AudioSource& source) const {
    for (size_t i = 0; i < voices.size(); ++i)
        if (voices[i].active && !voices[i].oneShot && voices[i].source == &source) return static_cast<int>(i);
    return -1;
}

// When no voice is free, the oldest one-shot is cut, even if a main clip has played longer; a main
// clip is cut only when there are no one-shots.
int AudioSystem::FindFreeVoice() {
    int oldestOneShot = -1, oldest = 0;
    for (size_t i = 0; i < voices.size(); ++i) {
        const Voice& v = voices[i];
        if (!v.active) return static_cast<int>(i);
        if (v.startOrder < voices[static_cast<size_t>(oldest)].startOrder) oldest = static_cast<int>(i);
        if (v.oneShot &&
            (oldestOneShot < 0 || v.startOrder < voices[static_cast<size_t>(oldestOneShot)].startOrder))
            oldestOneShot = static_cast<int>(i);
    }
    if (!warnedVoicesBusy) {
        LogWarning("all {} sound voices are busy: the oldest sound is cut", voices.size());
        warnedVoicesBusy = true;
    }
    const int victim = oldestOneShot >= 0 ? oldestOneShot : oldest;
    Finish(victim);
    return victim;
}

// Frees the slot on both sides. Clearing the source matters because other calls find voices by
// that pointer.
void AudioSystem::Finish(int index) {
    Voice& v = voices[static_cast<size_t>(index)];
    backend->Stop(index);
    v.active = false;
    v.source = nullptr;
}

int AudioSystem::StartVoice(AudioSource& source, const AudioClip& clip, bool oneShot, float volumeScale) {
    // Playing the main clip again restarts it in the voice it holds, while a one-shot takes
    // another voice and so overlaps.
    int index = oneShot ? -1 : MainVoiceOf(source);
    if (index < 0) index = FindFreeVoice();
    Voice& v = voices[static_cast<size_t>(index)];
    v = Voice{};
    v.active = true;
    v.oneShot = oneShot;
    v.source = &source;
    // Lets FrameEnd find out that the source is gone without touching the pointer.
    v.sourceHandle = source.GetHandle();
    v.clipSerial = clip.Serial();
    v.length = static_cast<double>(clip.Frames()) / std::max(clip.Frequency(), 1);
    v.clockTime = Time::unscaledTime;
    // A one-shot keeps this rate to its end; FrameEnd rereads the pitch for main clips only.
    v.rate = SafeRate(source.pitch);
    v.volumeScale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
    v.loop = !oneShot && source.loop;
    v.startOrder = ++startCounter;
    v.lastPosition = source.GetTransform().Position();
    v.group = source.group;
    v.held = groups[Index(v.group)].held && !source.ignoreGroupHold;
    // Params reads the rate, loop, group and volume scale, so it comes after they are set.
    backend->Start(index, clip, Params(v, 0), 0, paused || v.held);
    // The recorded volume leaves out group, master and distance, and the pitch keeps its sign.
    Record(source, clip, source.pitch, source.volume * v.volumeScale, oneShot);
    return index;
}

void AudioSystem::Play(AudioSource& source) {
    StartVoice(source, *source.clip, false, 1.0f);
}

void AudioSystem::PlayOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) {
    StartVoice(source, clip, true, volumeScale);
}

void AudioSystem::StopSource(const AudioSource& source) {
    for (int i = 0; i < VoiceCount(); ++i) {
        const Voice& v = voices[static_cast<size_t>(i)];
        if (v.active && v.source == &source) Finish(i);
    }
}

// Touches only voices active now; a sound started afterwards is not paused by this call.
void AudioSystem::PauseSource(const AudioSource& source, bool pause) {
    for (int i = 0; i < VoiceCount(); ++i) {
        Voice& v = voices[static_cast<size_t>(i)];
        if (!v.active || v.source != &source || v.paused == pause) continue;
        Advance(v);
        v.paused = pause;
        backend->SetVoicePaused(i, paused || pause || v.held);
    }
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    for (const Voice& v : voices) {
        if (!v.active || v.source != &source || v.paused) continue;
        // A voice stays active until FrameEnd finishes it, so one already past its end is ruled
        // out here.
        if (v.loop || PositionNow(v) < v.length) return true;
    }
    return false;
}

float AudioSystem::SourceTime(const AudioSource& source) const {
    const int index = MainVoiceOf(source);
    if (index < 0) return 0.0f;
    const Voice& v = voices[static_cast<size_t>(index)];
    double t = PositionNow(v);
    // A 3-second loop at 7.5 reads as 1.5.
    if (v.loop && v.length > 0) t = std::fmod(t, v.length);
    return static_cast<float>(std::min(t, v.length));
}

void AudioSystem::SetSourceTime(const AudioSource& source, float seconds) {
    const int index = MainVoiceOf(source);
    if (index < 0 || !std::isfinite(seconds)) return;
    Voice& v = voices[static_cast<size_t>(index)];
    v.position = std::clamp(static_cast<double>(seconds), 0.0, v.length);
    // Restarts the clock, or the time played before the seek would be added to the new position.
    v.clockTime = Time::unscaledTime;
    backend->Seek(index, static_cast<float>(v.position));
}

// Voices stop first, as the backend expects; they are matched by serial.
void AudioSystem::ClipDestroyed(const AudioClip& clip) {
    for (int i = 0; i < VoiceCount(); ++i) {
        const Voice& v = voices[static_cast<size_t>(i)];
        if (v.active && v.clipSerial == clip.Serial()) Finish(i);
    }
    backend->ClipDestroyed(clip);
}

void AudioSystem::Record(const AudioSource& source, const AudioClip& clip, float pitch, float volume,
                         bool oneShot) {
    // Dropping the older half at once means the remaining records are not shifted on every play.
    if (plays.size() >= playCapacity)
        plays.erase(plays.begin(), plays.begin() + static_cast<long>(playCapacity / 2));
    PlayRecord& r = plays.emplace_back();
    CopyName(r.clip, clip.Name());
    CopyName(r.source, source.Owner().Name());
    r.pitch = pitch;
    r.volume = volume;
    r.time = Time::time;
    r.realTime = Time::unscaledTime;
    r.oneShot = oneShot;
}

void AudioSystem::UpdateListener(float dt) {
    AudioListener* listener = AudioListener::Active();
    if (!listener) {
        // The last ear position and rotation stay in use. Clearing the handle makes the next
        // listener start with zero velocity.
        listenerVelocity = Vector3(0);
        listenerHandle = {};
        return;
    }
    const Transform& t = listener->GetTransform();
    const Vector3 position = t.Position();
    const bool same = listenerHandle == listener->GetHandle();
    // A change of listener is not movement, so the jump between the two must not be heard as
    // Doppler.
    listenerVelocity = same && dt > 0 ? (position - listenerPosition) / dt : Vector3(0);
    listenerPosition = position;
    listenerRotation = t.Rotation();
    listenerHandle = listener->GetHandle();
}

// Needs a live source. A dt of 0 means the sound is just starting and has no velocity yet; each
// call also moves lastPosition, the base for the next velocity.
VoiceParams AudioSystem::Params(Voice& v, float dt) {
    const AudioSource& s = *v.source;
    // Between frame ends, a newly started sound hears the listener where it is now.
    Vector3 earPosition = listenerPosition;
    Quaternion earRotation = listenerRotation;
    if (dt <= 0) {
        if (const AudioListener* l = AudioListener::Active()) {
            earPosition = l->GetTransform().Position();
            earRotation = l->GetTransform().Rotation();
        }
    }
    const Vector3 position = s.GetTransform().Position();
    const Vector3 velocity = dt > 0 ? (position - v.lastPosition) / dt : Vector3(0);
    v.lastPosition = position;

    const float blend = std::isfinite(s.spatialBlend) ? Clamp01(s.spatialBlend) : 0.0f;
    const Quaternion toEar = glm::inverse(earRotation);
    const Vector3 offset = toEar * (position - earPosition);
    const float distance = Magnitude(offset);
    const float attenuation = DistanceGain(s.rolloffMode, s.minDistance, s.maxDistance, distance);

    VoiceParams p;
    const float volume = std::isfinite(s.volume) ? std::max(s.volume, 0.0f) : 0.0f;
    // Blend fades the distance effect in: attenuation 0.25 at blend 0.5 gives 0.625.
    p.gain = s.mute ? 0.0f : GroupGain(v.group) * volume * v.volumeScale * LerpUnclamped(1.0f, attenuation, blend);
    p.pitch = v.rate;
    p.loop = v.loop;
    p.spread = s.spread;
    // At the ear itself there is no direction to divide out, so it stays zero, as for a 2-D sound.
    if (blend > 0 && distance > 1e-4f) {
        // A partly 2-D sound leans towards straight ahead, where panning is even.
        const Vector3 mixed = LerpUnclamped(Vector3Forward, offset / distance, blend);
        const float length = Magnitude(mixed);
        // A sound straight behind at blend 0.5 cancels to zero length and keeps the zero
        // direction.
        if (length > 1e-4f) p.direction = mixed / length;
        const float doppler = std::isfinite(s.dopplerLevel) ? std::max(s.dopplerLevel, 0.0f) : 0.0f;
        // Turned into the listener's frame, then capped: a jump of 5 metres in 0.02 seconds would
        // be 250, and becomes 170.
        p.velocity =
            ClampMagnitude(toEar * (velocity - listenerVelocity) * (doppler * blend), kMaxDopplerSpeed);
    }
    return p;
}

void AudioSystem::FrameEnd(Scene&) {
    const float dt = Time::unscaledDeltaTime;
    // Comes before the voices, whose Params use the new pose and velocity.
    UpdateListener(dt);
    for (int i = 0; i < VoiceCount(); ++i) {
        Voice& v = voices[static_cast<size_t>(i)];
        if (!v.active) continue;
        if (!Object::IsAlive(v.sourceHandle)) {
            Finish(i);
            continue;
        }
        // The time since the last frame was played at the old rate, so it is added before the new
        // pitch is read.
        Advance(v);
        if (!v.oneShot) {
            v.rate = SafeRate(v.source->pitch);
            v.loop = v.source->loop;
        }
        // An empty clip ends even when looping, which also keeps the fmod below from dividing by
        // zero.
        if (v.position >= v.length && (!v.loop || v.length <= 0)) {
            Finish(i);
            continue;
        }
        // Wraps by whole lengths: 5.5 in a 2-second loop becomes 1.5.
        if (v.loop && v.position >= v.length) v.position = std::fmod(v.position, v.length);
        backend->Update(i, Params(v, dt));
    }
}

}  // namespace bf
