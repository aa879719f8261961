/*
 * Parses JSON into recipe structs, checking ranges and resolving names on the way.
 * ReadSoundSources drives it: ReadSound and ReadMusic fill one recipe each and share ReadLayers
 * and ReadEffects, so both kinds of source describe layers and effects alike. Chord names and step
 * patterns are turned into plain note events with a beat, a length and a MIDI number. ReadMusic
 * must read instruments and chords before tracks, because tracks are resolved against both. Code
 * behind a failed check relies on Fail not returning, as where an empty optional would be
 * dereferenced next.
 */
#include "sounds/Recipe.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace bf::assetgen {

// Needs points in ascending time order, which ReadCurve enforces. An empty curve reads as 0.
double Curve::At(double t) const {
    if (points.empty()) return 0;
    if (t <= points.front().first) return points.front().second;
    if (t >= points.back().first) return points.back().second;
    // The two returns above put t strictly inside the range, so next is never end() and next - 1
    // exists. Where two points share a time, prev is the later one, which makes the curve step at
    // that moment.
    auto next = std::upper_bound(points.begin(), points.end(), t,
                                 [](double time, const auto& point) { return time < point.first; });
    auto prev = next - 1;
    double span = next->first - prev->first;
    double x = span > 0 ? (t - prev->first) / span : 1.0;
    // Equal time steps give equal frequency ratios here: halfway from 100 to 400 is 100 * 4^0.5 =
    // 200, where the linear form below would give 250. A ratio needs both values positive;
    // otherwise the linear form is used.
    if (logarithmic && prev->second > 0 && next->second > 0)
        return prev->second * std::pow(next->second / prev->second, x);
    return prev->second + (next->second - prev->second) * x;
}

void Curve::ScaleValues(double factor) {
    for (auto& point : points) point.second *= factor;
}

// The factor must be positive, or the time order that At searches by is lost.
void Curve::ScaleTimes(double factor) {
    for (auto& point : points) point.first *= factor;
}

// The result points into the instruments vector, so it holds only until that vector is changed.
const Instrument* MusicRecipe::FindInstrument(const std::string& instrumentName) const {
    for (const auto& [key, instrument] : instruments)
        if (key == instrumentName) return &instrument;
    return nullptr;
}

// The numbering starts at 1: "hit" with 3 variants gives hit_1, hit_2 and hit_3. ReadSoundSources
// checks these names for clashes.
std::vector<std::string> ClipNames(const SoundRecipe& recipe) {
    if (recipe.variants == 1) return {recipe.name};
    std::vector<std::string> names;
    for (int i = 1; i <= recipe.variants; ++i) names.push_back(recipe.name + "_" + std::to_string(i));
    return names;
}

// Accepts an upper-case letter, an optional # or b, an optional minus and exactly one octave
// digit. "F#3" gives 12 * 4 + 6 = 54, "Bb2" gives 12 * 3 + 10 = 46 and "C-1" gives 0.
std::optional<int> ParseNote(const std::string& name) {
    static const std::map<char, int> letters{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (name.size() < 2 || !letters.contains(name[0])) return std::nullopt;
    int pitch = letters.at(name[0]);
    size_t i = 1;
    if (name[i] == '#') pitch += 1, ++i;
    else if (name[i] == 'b') pitch -= 1, ++i;
    // An accidental may have used up the last character, as in "C#", so the index is checked again
    // before it is read.
    if (i >= name.size()) return std::nullopt;
    bool negative = name[i] == '-';
    if (negative) ++i;
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
    int octave = (name[i] - '0') * (negative ? -1 : 1);
    return 12 * (octave + 1) + pitch;
}

// The root comes back as a pitch class from 0 to 11, without an octave. "Am7" gives 9 with {0, 3,
// 7, 10}.
std::optional<std::pair<int, std::vector<int>>> ParseChord(const std::string& name) {
    static const std::map<std::string, std::vector<int>> qualities{
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},          {"7", {0, 4, 7, 10}},  {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"sus2", {0, 2, 7}},        {"sus4", {0, 5, 7}},   {"dim", {0, 3, 6}},
        {"5", {0, 7}},           {"add9", {0, 4, 7, 14}},   {"m9", {0, 3, 7, 10, 14}}};
    if (name.empty()) return std::nullopt;
    // An accidental belongs to the root, so "Bbm" splits into "Bb" and "m".
    size_t split = (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) ? 2 : 1;
    // ParseNote wants an octave, so a 0 is appended and the remainder below removes it again. That
    // also folds roots that cross the octave: "Cb0" is 11 and stays 11, "B#0" is 24 and becomes 0.
    auto root = ParseNote(name.substr(0, split) + "0");
    auto quality = qualities.find(name.substr(split));
    if (!root || quality == qualities.end()) return std::nullopt;
    return std::make_pair(*root % 12, quality->second);
}

namespace {

// Times in seconds; the cap keeps a typo from asking for hours of audio.
double Seconds(const JsonNode& node, const char* key, double fallback) {
    double value = node.Number(key, fallback);
    // Written as a negated range test so that a NaN fails it as well.
    if (!(value >= 0 && value <= 60)) node[key].Fail("expected seconds from 0 to 60");
    return value;
}

// Takes decibels and returns a linear amplitude factor: 0 dB gives 1, -20 dB gives 0.1 and the
// upper limit of 24 dB about 15.8.
double Decibels(const JsonNode& node, const char* key, double fallbackDb) {
    double db = node.NumberIn(key, fallbackDb, -120, 24);
    return std::pow(10.0, db / 20.0);
}

// A bare number is shorthand for a constant curve; otherwise a list of [seconds, value] pairs is
// expected.
Curve ReadCurve(const JsonNode& node, bool logarithmic) {
    if (node.IsNumber()) return Curve::Constant(node.AsNumber(), logarithmic);
    Curve curve{{}, logarithmic};
    size_t count = node.Size();
    if (count == 0) node.Fail("a curve needs at least one [seconds, value] point");
    for (size_t i = 0; i < count; ++i) {
        JsonNode point = node[i];
        if (point.Size() != 2) point.Fail("expected [seconds, value]");
        double t = point[0].AsNumber(), v = point[1].AsNumber();
        // Equal times pass on purpose of the strict comparison: two points at one time describe a
        // jump.
        if (!curve.points.empty() && t < curve.points.back().first) point.Fail("points must be in time order");
        // Curve::At raises the ratio of neighbouring values to a power, which needs both above
        // zero.
        if (logarithmic && !(v > 0)) point.Fail("frequencies must be positive");
        curve.points.emplace_back(t, v);
    }
    return curve;
}

// Without the key the depth stays 0, which RenderLayer treats as switched off. The unit of
// maxDepth follows the use: semitones for pitch, a fraction for amplitude.
Modulation ReadModulation(const JsonNode& layer, const char* key, double maxDepth) {
    Modulation m;
    if (!layer.Has(key)) return m;
    JsonNode node = layer[key];
    node.CheckKeys({"rate", "depth"});
    m.rate = node.NumberIn("rate", 5, 0.01, 2000);
    m.depth = node.NumberIn("depth", 0, 0, maxDepth);
    return m;
}

FilterDef ReadFilter(const JsonNode& node) {
    node.CheckKeys({"type", "freq", "q"});
    FilterDef filter;
    std::string type = node["type"].AsString();
    if (type == "lowpass") filter.type = FilterDef::Type::Lowpass;
    else if (type == "highpass") filter.type = FilterDef::Type::Highpass;
    else if (type == "bandpass") filter.type = FilterDef::Type::Bandpass;
    else node["type"].Fail("expected lowpass, highpass or bandpass");
    filter.freq = ReadCurve(node["freq"], true);
    filter.q = node.NumberIn("q", 0.707, 0.1, 50);
    return filter;
}

// Gains are written in dB relative to the first formant and stored as linear factors, so the
// renderer can multiply them directly.
Vowel MakeVowel(std::array<double, 4> freq, std::array<double, 4> bandwidth, std::array<double, 4> gainDb) {
    Vowel v{freq, bandwidth, {}};
    for (size_t i = 0; i < 4; ++i) v.gain[i] = std::pow(10.0, gainDb[i] / 20.0);
    return v;
}

// Built on the first call and shared afterwards. ReadVowelTrack copies entries out, so stretching
// or shifting a recipe does not touch the table.
const std::map<std::string, Vowel>& VowelTable() {
    static const std::map<std::string, Vowel> table{
        {"a", MakeVowel({730, 1090, 2440, 3400}, {90, 110, 160, 250}, {0, -5, -14, -20})},
        {"o", MakeVowel({570, 840, 2410, 3400}, {80, 100, 150, 250}, {0, -8, -18, -24})},
        {"u", MakeVowel({300, 870, 2240, 3300}, {70, 100, 150, 250}, {0, -12, -22, -28})},
        {"e", MakeVowel({530, 1840, 2480, 3500}, {70, 110, 160, 250}, {0, -10, -14, -20})},
        {"i", MakeVowel({270, 2290, 3010, 3700}, {60, 120, 180, 250}, {0, -14, -16, -20})},
        {"uh", MakeVowel({640, 1190, 2390, 3400}, {80, 100, 150, 250}, {0, -6, -14, -20})},
        {"ae", MakeVowel({660, 1720, 2410, 3400}, {90, 120, 160, 250}, {0, -6, -12, -18})},
        {"er", MakeVowel({490, 1350, 1690, 3300}, {80, 100, 140, 250}, {0, -6, -10, -20})},
        {"m", MakeVowel({280, 1000, 2200, 3300}, {60, 300, 300, 300}, {0, -20, -26, -30})},
    };
    return table;
}

// Entries are written [vowel, seconds] but stored as (seconds, vowel). VowelAt depends on the two
// rules enforced here: at least one entry, and times that do not go backwards.
VowelTrack ReadVowelTrack(const JsonNode& node) {
    VowelTrack track;
    size_t count = node.Size();
    if (count == 0) node.Fail("expected at least one [vowel, seconds] entry");
    for (size_t i = 0; i < count; ++i) {
        JsonNode entry = node[i];
        if (entry.Size() != 2) entry.Fail("expected [vowel, seconds]");
        auto vowel = VowelTable().find(entry[0].AsString());
        if (vowel == VowelTable().end()) entry[0].Fail("unknown vowel (a, o, u, e, i, uh, ae, er, m)");
        double t = entry[1].AsNumber();
        if (!track.empty() && t < track.back().first) entry.Fail("vowels must be in time order");
        track.emplace_back(t, vowel->second);
    }
    return track;
}

// Both keys may be given together; the "vowels" track then becomes set 0, ahead of those from
// "vowelSets".
Formants ReadFormants(const JsonNode& node) {
    node.CheckKeys({"vowels", "vowelSets", "shift"});
    Formants formants;
    if (node.Has("vowels")) formants.sets.push_back(ReadVowelTrack(node["vowels"]));
    if (node.Has("vowelSets")) {
        JsonNode sets = node["vowelSets"];
        for (size_t i = 0; i < sets.Size(); ++i) formants.sets.push_back(ReadVowelTrack(sets[i]));
    }
    // RenderLayer picks a set by remainder, so an empty list would mean a division by zero.
    if (formants.sets.empty()) node.Fail("needs vowels or vowelSets");
    formants.shift = node.NumberIn("shift", 1, 0.3, 3);
    return formants;
}

Wave ReadWave(const JsonNode& node) {
    static const std::map<std::string, Wave> waves{{"sine", Wave::Sine},   {"triangle", Wave::Triangle},
                                                   {"saw", Wave::Saw},     {"square", Wave::Square},
                                                   {"noise", Wave::Noise}, {"pink", Wave::Pink},
                                                   {"brown", Wave::Brown}};
    auto it = waves.find(node.AsString());
    if (it == waves.end()) node.Fail("expected sine, triangle, saw, square, noise, pink or brown");
    return it->second;
}

// defaultFreq applies when the layer has no "freq": 440 Hz for sounds and fixed-pitch instruments,
// 1 for pitched instruments, where it stands for the note's own frequency.
Layer ReadLayer(const JsonNode& node, double defaultFreq) {
    node.CheckKeys({"wave", "freq", "start", "length", "env", "gainDb", "vibrato", "tremolo", "jitter", "flutter",
                    "fm", "voices", "detune", "filters", "formants", "drive", "pan"});
    Layer layer;
    layer.wave = ReadWave(node["wave"]);
    layer.freq = node.Has("freq") ? ReadCurve(node["freq"], true) : Curve::Constant(defaultFreq, true);
    layer.start = Seconds(node, "start", 0);
    // -1 marks the length as unset, which differs from an explicit 0: Gate uses 0 as it is, but
    // falls back to attack plus decay for a negative value.
    layer.length = node.Has("length") ? Seconds(node, "length", 0) : -1;
    if (node.Has("env")) {
        JsonNode env = node["env"];
        env.CheckKeys({"attack", "decay", "sustain", "release"});
        // The fallbacks are the struct's own defaults, so an "env" that names only some stages
        // leaves the others unchanged.
        layer.env.attack = Seconds(env, "attack", layer.env.attack);
        layer.env.decay = Seconds(env, "decay", layer.env.decay);
        layer.env.sustain = env.NumberIn("sustain", layer.env.sustain, 0, 1);
        layer.env.release = Seconds(env, "release", layer.env.release);
    }
    layer.gain = Decibels(node, "gainDb", 0);
    layer.vibrato = ReadModulation(node, "vibrato", 24);
    layer.tremolo = ReadModulation(node, "tremolo", 1);
    layer.jitter = ReadModulation(node, "jitter", 24);
    layer.flutter = ReadModulation(node, "flutter", 1);
    // Without "fm" the ratio stays 0, and that is what RenderLayer tests to skip modulation. With
    // it, the lower bound of 0.01 keeps the ratio on.
    if (node.Has("fm")) {
        JsonNode fm = node["fm"];
        fm.CheckKeys({"ratio", "index"});
        layer.fmRatio = fm.NumberIn("ratio", 1, 0.01, 32);
        layer.fmIndex = ReadCurve(fm["index"], false);
    }
    layer.voices = node.Int("voices", 1);
    if (layer.voices < 1 || layer.voices > 8) node["voices"].Fail("expected 1 to 8 voices");
    layer.detune = node.NumberIn("detune", 0, 0, 100);
    if (node.Has("filters")) {
        JsonNode filters = node["filters"];
        // List order is processing order, because the filters run in series.
        for (size_t i = 0; i < filters.Size(); ++i) layer.filters.push_back(ReadFilter(filters[i]));
    }
    if (node.Has("formants")) layer.formants = ReadFormants(node["formants"]);
    layer.drive = node.NumberIn("drive", 0, 0, 50);
    layer.pan = node.NumberIn("pan", 0, -1, 1);
    return layer;
}

std::vector<Layer> ReadLayers(const JsonNode& node, double defaultFreq) {
    std::vector<Layer> layers;
    size_t count = node.Size();
    if (count == 0) node.Fail("expected at least one layer");
    for (size_t i = 0; i < count; ++i) layers.push_back(ReadLayer(node[i], defaultFreq));
    return layers;
}

// The order of the list is kept, since ApplyOnce runs each effect on the result of the one before.
// "type" is read first because it decides which other keys are allowed; for filters, ReadFilter
// makes that check.
std::vector<Effect> ReadEffects(const JsonNode& root) {
    std::vector<Effect> effects;
    if (!root.Has("effects")) return effects;
    JsonNode list = root["effects"];
    for (size_t i = 0; i < list.Size(); ++i) {
        JsonNode node = list[i];
        std::string type = node["type"].AsString();
        Effect effect;
        if (type == "lowpass" || type == "highpass" || type == "bandpass") {
            effect.type = Effect::Type::Filter;
            effect.filter = ReadFilter(node);
        } else if (type == "drive") {
            node.CheckKeys({"type", "amount"});
            effect.type = Effect::Type::Drive;
            effect.drive = node.NumberIn("amount", 1, 0, 50);
        } else if (type == "echo") {
            node.CheckKeys({"type", "delay", "feedback", "mix"});
            effect.type = Effect::Type::Echo;
            effect.delay = node.NumberIn("delay", 0.1, 0.001, 2);
            effect.feedback = node.NumberIn("feedback", 0.3, 0, 0.95);
            effect.mix = node.NumberIn("mix", 0.3, 0, 1);
        } else if (type == "reverb") {
            node.CheckKeys({"type", "size", "damping", "mix"});
            effect.type = Effect::Type::Reverb;
            effect.size = node.NumberIn("size", 0.5, 0, 1);
            effect.damping = node.NumberIn("damping", 0.5, 0, 1);
            effect.mix = node.NumberIn("mix", 0.3, 0, 1);
        } else {
            node["type"].Fail("expected lowpass, highpass, bandpass, drive, echo or reverb");
        }
        effects.push_back(effect);
    }
    return effects;
}

SoundRecipe ReadSound(const JsonNode& node) {
    node.CheckKeys({"name", "variants", "seed", "tail", "peakDb", "vary", "layers", "effects"});
    SoundRecipe sound;
    sound.name = node["name"].AsFileName();
    sound.variants = node.Int("variants", 1);
    if (sound.variants < 1 || sound.variants > 16) node["variants"].Fail("expected 1 to 16 variants");
    // A negative seed wraps around modulo 2^64, so it is still a distinct, repeatable seed.
    sound.seed = static_cast<uint64_t>(node.Int("seed", 1));
    sound.tail = node.NumberIn("tail", 0.05, 0, 10);
    sound.peakDb = node.NumberIn("peakDb", -1.5, -30, -0.1);
    if (node.Has("vary")) {
        JsonNode vary = node["vary"];
        vary.CheckKeys({"pitch", "time", "formant"});
        // The cap of 0.5 matters for all three: RenderSound forms 1 + range * random, so with a
        // random value from -1 to 1 the factor stays between 0.5 and 1.5 and cannot turn a
        // frequency or time negative.
        sound.varyPitch = vary.NumberIn("pitch", 0, 0, 0.5);
        sound.varyTime = vary.NumberIn("time", 0, 0, 0.5);
        sound.varyFormant = vary.NumberIn("formant", 0, 0, 0.5);
    }
    sound.layers = ReadLayers(node["layers"], 440);
    sound.effects = ReadEffects(node);
    return sound;
}

// One chord of the progression, placed on the loop's time line. Positions and lengths are in
// beats, root is a pitch class from 0 to 11 and intervals are semitones above it.
struct ChordSpan {
    double beat, beats;
    int root;
    std::vector<int> intervals;
};

// The chord tones of a span, voiced: from the root at `octave`, or folded into the octave from
// `low` upwards so that the chords move smoothly.
std::vector<int> Voice(const ChordSpan& chord, int octave, std::optional<int> low) {
    std::vector<int> tones;
    for (int interval : chord.intervals) {
        int note = 12 * (octave + 1) + chord.root + interval;
        if (low) {
            // Finds the lowest note of the same pitch class at or above low. The second remainder
            // is needed because % keeps the sign in C++. For F major with low = 55, F gives (5 -
            // 55) % 12 = -2, then 10, so 65; A gives 57 and C gives 60. The octave argument has no
            // effect in this mode.
            note = *low + ((chord.root + interval - *low) % 12 + 12) % 12;
        }
        tones.push_back(note);
    }
    // Folding breaks the ascending order, 65, 57, 60 in the example above. Pattern digits count
    // tones from the lowest, so the order is restored.
    if (low) std::sort(tones.begin(), tones.end());
    return tones;
}

// Needs at least one chord; ReadTrack checks that before the styles that use chords. A beat past
// the last span gets the last chord.
const ChordSpan& ChordAt(const std::vector<ChordSpan>& chords, double beat) {
    for (const auto& chord : chords)
        if (beat < chord.beat + chord.beats - 1e-9) return chord;
    return chords.back();
}

// Resolves one track into note events. The music passed in must already hold its instruments,
// tempo and bar counts, and chords must cover the loop. Keys of the styles not chosen are accepted
// but not read.
Track ReadTrack(const JsonNode& node, const MusicRecipe& music, const std::vector<ChordSpan>& chords) {
    node.CheckKeys({"instrument", "style", "gainDb", "pan", "legato", "humanizeDb", "octave", "low", "pattern",
                    "step", "notes"});
    Track track;
    track.instrument = node["instrument"].AsString();
    if (!music.FindInstrument(track.instrument)) node["instrument"].Fail("no such instrument in this piece");
    track.gain = Decibels(node, "gainDb", 0);
    track.pan = node.NumberIn("pan", 0, -1, 1);
    track.legato = node.NumberIn("legato", 1, 0.05, 4);
    track.humanize = node.NumberIn("humanizeDb", 0, 0, 12);
    int octave = node.Int("octave", 4);
    std::optional<int> low;
    if (node.Has("low")) {
        low = ParseNote(node["low"].AsString());
        if (!low) node["low"].Fail("expected a note such as G3");
    }
    double loopBeats = music.bars * music.beatsPerBar;
    std::string style = node["style"].AsString();
    if ((style == "chord" || style == "pattern") && chords.empty()) node["style"].Fail("the piece has no chords");
    if (style == "chord") {
        // ReadMusic has already repeated the progression to the end of the loop, so one pass over
        // the spans fills it.
        for (const auto& chord : chords)
            for (int note : Voice(chord, octave, low)) track.notes.push_back({chord.beat, chord.beats, note, 1});
    } else if (style == "pattern") {
        std::string pattern = node["pattern"].AsString();
        double step = node.NumberIn("step", 0.5, 1.0 / 64, 64);
        if (pattern.empty()) node["pattern"].Fail("empty pattern");
        // The loop is divided into whole steps: 32 beats with a step of 0.5 give 64. A step that
        // does not divide the loop evenly is rounded to the nearest count.
        auto steps = static_cast<size_t>(std::llround(loopBeats / step));
        for (size_t i = 0; i < steps; ++i) {
            char c = pattern[i % pattern.size()];
            // Multiplying, rather than adding step each time, keeps rounding errors from building
            // up along the loop.
            double beat = static_cast<double>(i) * step;
            if (c == '.') continue;
            if (c == '-') {
                // A '-' lengthens the last note only if that note ends right where this step
                // begins. In "x-.-" with a step of 0.5 the note grows to 1 beat, and the second
                // '-' is just a rest because the '.' came between.
                if (!track.notes.empty() && std::abs(track.notes.back().beat + track.notes.back().beats - beat) < 1e-6)
                    track.notes.back().beats += step;
                continue;
            }
            int index = 0;
            double gain = 1;
            if (c >= '0' && c <= '9') index = c - '0';
            else if (c == 'X') gain = 1.6;
            else if (c != 'x') node["pattern"].Fail(std::string("unknown step '") + c + "' (0-9, x, X, -, .)");
            std::vector<int> tones = Voice(ChordAt(chords, beat), octave, low);
            int n = static_cast<int>(tones.size());
            // Digits beyond the chord's size climb into higher octaves: on a three-tone chord, 4
            // picks tone 4 % 3 = 1, raised by 12 * (4 / 3) = 12 semitones.
            int note = tones[static_cast<size_t>(index % n)] + 12 * (index / n);
            track.notes.push_back({beat, step, note, gain});
        }
    } else if (style == "notes") {
        JsonNode notes = node["notes"];
        for (size_t i = 0; i < notes.Size(); ++i) {
            JsonNode entry = notes[i];
            if (entry.Size() != 3) entry.Fail("expected [beat, note, beats]");
            auto midi = ParseNote(entry[1].AsString());
            if (!midi) entry[1].Fail("expected a note such as E5");
            double beat = entry[0].AsNumber(), beats = entry[2].AsNumber();
            // A note must start inside the loop but may end after it, as long as it is no longer
            // than one loop.
            if (beat < 0 || beat >= loopBeats || !(beats > 0) || beats > loopBeats) entry.Fail("note outside the loop");
            track.notes.push_back({beat, beats, *midi, 1});
        }
    } else {
        node["style"].Fail("expected chord, pattern or notes");
    }
    return track;
}

MusicRecipe ReadMusic(const JsonNode& node) {
    node.CheckKeys({"name", "seed", "bpm", "beatsPerBar", "bars", "stereo", "peakDb", "chords", "instruments",
                    "tracks", "effects"});
    MusicRecipe music;
    music.name = node["name"].AsFileName();
    music.seed = static_cast<uint64_t>(node.Int("seed", 1));
    music.bpm = node.NumberIn("bpm", 120, 30, 300);
    music.beatsPerBar = node.Int("beatsPerBar", 4);
    music.bars = node.Int("bars", 8);
    if (music.beatsPerBar < 1 || music.beatsPerBar > 16) node["beatsPerBar"].Fail("expected 1 to 16");
    if (music.bars < 1 || music.bars > 64) node["bars"].Fail("expected 1 to 64");
    music.stereo = node.Bool("stereo", true);
    music.peakDb = node.NumberIn("peakDb", -2, -30, -0.1);
    // The separate limits still allow very long loops: 64 bars of 16 beats at 30 bpm would last
    // 2048 seconds.
    if (music.LoopSeconds() > 120) node["bars"].Fail("the loop would last over 120 seconds");

    std::vector<ChordSpan> chords;
    if (node.Has("chords")) {
        JsonNode list = node["chords"];
        double loopBeats = music.bars * music.beatsPerBar, beat = 0;
        // Repeats the chord list until the loop is full and cuts the last span to fit. With 32
        // beats and two chords of 12 beats each, the third span starts at 24 and is cut to 8. The
        // tolerance prevents a sliver of a chord when rounding leaves the sum just short.
        for (size_t i = 0; beat < loopBeats - 1e-9; ++i) {
            if (list.Size() == 0) list.Fail("empty chord list");
            JsonNode entry = list[i % list.Size()];
            if (entry.Size() != 2) entry.Fail("expected [chord, bars]");
            auto chord = ParseChord(entry[0].AsString());
            if (!chord) entry[0].Fail("unknown chord");
            double beats = entry[1].AsNumber() * music.beatsPerBar;
            // Besides being meaningless, a length of zero would keep beat from advancing, and this
            // loop would not end.
            if (!(beats > 0)) entry[1].Fail("expected a positive number of bars");
            chords.push_back({beat, std::min(beats, loopBeats - beat), chord->first, chord->second});
            beat += beats;
        }
    }

    JsonNode instruments = node["instruments"];
    instruments.ExpectObject();
    for (const auto& item : instruments.Value().items()) {
        JsonNode entry = instruments[item.key().c_str()];
        entry.CheckKeys({"layers", "fixedPitch"});
        Instrument instrument;
        instrument.fixedPitch = entry.Bool("fixedPitch", false);
        // Fixed-pitch layers give their frequencies in Hz, pitched ones as multiples of the note,
        // hence the two defaults.
        instrument.layers = ReadLayers(entry["layers"], instrument.fixedPitch ? 440 : 1);
        music.instruments.emplace_back(item.key(), std::move(instrument));
    }
    JsonNode tracks = node["tracks"];
    for (size_t i = 0; i < tracks.Size(); ++i) music.tracks.push_back(ReadTrack(tracks[i], music, chords));
    music.effects = ReadEffects(node);
    return music;
}

}  // namespace

// Appends to whatever earlier calls left in into, so several sources can be gathered into one
// collection.
void ReadSoundSources(const JsonNode& root, SoundSources& into) {
    root.CheckKeys({"sounds", "music"});
    std::set<std::string> names;
    // Names from earlier calls are collected first, so that a clash between two sources is found
    // as well as one within a source.
    for (const auto& sound : into.sounds)
        for (const auto& clip : ClipNames(sound)) names.insert(clip);
    for (const auto& music : into.music) names.insert(music.name);
    auto claim = [&](const JsonNode& at, const std::string& name) {
        if (!names.insert(name).second) at.Fail("the clip name " + name + " is used twice");
    };
    if (root.Has("sounds")) {
        JsonNode list = root["sounds"];
        for (size_t i = 0; i < list.Size(); ++i) {
            SoundRecipe sound = ReadSound(list[i]);
            // Each variant claims its own name: "hit" with 2 variants takes hit_1 and hit_2, so a
            // sound called "hit_1" is then refused. This has to come before the move below, which
            // empties the recipe.
            for (const auto& clip : ClipNames(sound)) claim(list[i], clip);
            into.sounds.push_back(std::move(sound));
        }
    }
    if (root.Has("music")) {
        JsonNode list = root["music"];
        for (size_t i = 0; i < list.Size(); ++i) {
            MusicRecipe music = ReadMusic(list[i]);
            claim(list[i], music.name);
            into.music.push_back(std::move(music));
        }
    }
}

}  // namespace bf::assetgen
