#pragma once
// What the sound sources describe: sounds built from synthesis layers, and music loops.
#include "common/Json.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bf::assetgen {

// A value that changes over time: breakpoints (seconds, value), held before the first and after
// the last. Frequencies glide in pitch (logarithmically), other values linearly.
struct Curve {
    std::vector<std::pair<double, double>> points;
    bool logarithmic = false;

    static Curve Constant(double value, bool logarithmic = false) { return {{{0.0, value}}, logarithmic}; }
    double At(double t) const;
    bool IsConstant() const { return points.size() <= 1; }
    void ScaleValues(double factor);
    void ScaleTimes(double factor);
};

enum class Wave { Sine, Triangle, Saw, Square, Noise, Pink, Brown };

struct Envelope {
    double attack = 0.005;  // seconds
    double decay = 0;       // seconds, towards the sustain level
    double sustain = 1;     // level held until the gate ends
    double release = 0.02;  // seconds after the gate
};

struct FilterDef {
    enum class Type { Lowpass, Highpass, Bandpass };
    Type type = Type::Lowpass;
    Curve freq = Curve::Constant(1000, true);  // Hz
    double q = 0.707;
};

struct Vowel {
    std::array<double, 4> freq{};       // Hz
    std::array<double, 4> bandwidth{};  // Hz
    std::array<double, 4> gain{};       // linear
};

// A vowel sequence: the vocal tract glides from one vowel to the next.
using VowelTrack = std::vector<std::pair<double, Vowel>>;

struct Formants {
    std::vector<VowelTrack> sets;  // one is picked per variant
    double shift = 1;              // scales every formant (smaller throat: above 1)
};

struct Modulation {
    double rate = 0;   // Hz
    double depth = 0;  // semitones for pitch, 0..1 for amplitude
};

struct Layer {
    Wave wave = Wave::Sine;
    Curve freq = Curve::Constant(440, true);  // Hz; inside an instrument, multiples of the note
    double start = 0;                         // seconds after the sound or note begins
    double length = -1;  // gate in seconds, the release follows; unset: the note's length inside an
                         // instrument, attack + decay in a sound
    Envelope env;
    double gain = 1;  // linear
    Modulation vibrato;
    Modulation tremolo;
    Modulation jitter;   // random pitch wobble
    Modulation flutter;  // random amplitude wobble
    double fmRatio = 0;  // modulator frequency over carrier frequency; 0: no FM
    Curve fmIndex = Curve::Constant(0);
    int voices = 1;
    double detune = 0;  // cents between the outermost voices
    std::vector<FilterDef> filters;  // in series
    std::optional<Formants> formants;
    double drive = 0;  // soft clipping before the envelope; 0: clean
    double pan = 0;    // -1 left .. 1 right (stereo output only)
};

struct Effect {
    enum class Type { Filter, Drive, Echo, Reverb };
    Type type = Type::Filter;
    FilterDef filter;
    double drive = 0;
    double delay = 0.1, feedback = 0.3;  // echo, seconds
    double size = 0.5, damping = 0.5;    // reverb, 0..1
    double mix = 0.3;
};

struct SoundRecipe {
    std::string name;
    int variants = 1;
    uint64_t seed = 1;
    double tail = 0.05;    // seconds rendered after the last layer ends (for echoes)
    double peakDb = -1.5;  // normalized peak, dBFS
    double varyPitch = 0;  // per-variant random pitch factor range (0.1: +-10 %)
    double varyTime = 0;   // per-variant random stretch range
    double varyFormant = 0;
    std::vector<Layer> layers;
    std::vector<Effect> effects;
};

struct Instrument {
    std::vector<Layer> layers;
    bool fixedPitch = false;  // drums: layer frequencies are in Hz, not multiples of the note
};

struct NoteEvent {
    double beat = 0;
    double beats = 1;  // length
    int midi = 60;
    double gain = 1;
};

struct Track {
    std::string instrument;
    double gain = 1;
    double pan = 0;
    double legato = 1;    // fraction of the written length that the gate lasts
    double humanize = 0;  // random gain spread, dB
    std::vector<NoteEvent> notes;  // resolved against the chords when the recipe is read
};

struct MusicRecipe {
    std::string name;
    uint64_t seed = 1;
    double bpm = 120;
    int beatsPerBar = 4;
    int bars = 8;
    bool stereo = true;
    double peakDb = -2;
    std::vector<std::pair<std::string, Instrument>> instruments;
    std::vector<Track> tracks;
    std::vector<Effect> effects;

    double SecondsPerBeat() const { return 60.0 / bpm; }
    double LoopSeconds() const { return bars * beatsPerBar * SecondsPerBeat(); }
    const Instrument* FindInstrument(const std::string& name) const;
};

struct SoundSources {
    std::vector<SoundRecipe> sounds;
    std::vector<MusicRecipe> music;
};

// Reads one source file ("sounds" and/or "music" arrays); errors name the file and JSON path.
void ReadSoundSources(const JsonNode& root, SoundSources& into);

// Clip file names (without extension) of a sound: "name" for one variant, "name_1".. otherwise.
std::vector<std::string> ClipNames(const SoundRecipe& recipe);

// MIDI note number of "C4", "F#3", "Bb2"; nullopt when malformed.
std::optional<int> ParseNote(const std::string& name);
// Semitones above the root of a chord such as "Am", "F", "G7", "Dm7", "Csus4"; with the root.
std::optional<std::pair<int, std::vector<int>>> ParseChord(const std::string& name);

}  // namespace bf::assetgen
