/*
 * Renders recipes to sample buffers. RenderSound varies a copy of the recipe, renders its layers
 * one by one with RenderLayer, sums them with MixInto, then runs ApplyEffects and Finish on the
 * sum. The last three also serve loops: they can wrap or process audio so that its end runs on
 * into its start. Randomness comes from generators seeded through MixSeed, so a render depends on
 * the recipe and variant alone. Channels passed together must have equal lengths, because several
 * steps take the length from the first.
 */
#include "sounds/Synth.h"

#include "common/Error.h"
#include "sounds/Dsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bf::assetgen {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Level while the gate is open: a linear rise to 1, then an exponential fall to the sustain level.
// A stage of length 0 is skipped by its comparison, so there is no division by zero.
double HeldLevel(const Envelope& env, double t) {
    if (t < env.attack) return t / env.attack;
    t -= env.attack;
    if (t < env.decay) {
        const double end = std::exp(-5.0);
        // Subtracting the end value and rescaling makes k run exactly from 1 to 0, so the decay
        // meets the sustain level without a jump. Halfway, k is about 0.076; with a sustain of 0.5
        // the level is then about 0.54.
        double k = (std::exp(-5.0 * t / env.decay) - end) / (1 - end);
        return env.sustain + (1 - env.sustain) * k;
    }
    return env.sustain;
}

double EnvelopeLevel(const Envelope& env, double t, double gate) {
    if (t < gate) return HeldLevel(env, t);
    double r = env.release > 0 ? (t - gate) / env.release : 1;
    if (r >= 1) return 0;
    const double end = std::exp(-4.0);
    // The release starts from the level reached at the gate, not from the sustain level. With an
    // attack of 0.1 s and a gate of 0.05 s it falls from 0.5, so a short note does not click.
    return HeldLevel(env, gate) * (std::exp(-4.0 * r) - end) / (1 - end);
}

// phase must lie in [0, 1), and dt is the phase advance per sample, not a time. The PolyBlep and
// PolyBlamp terms smooth the jumps and corners of the waveforms, which would otherwise alias.
double Oscillator(Wave wave, double phase, double dt) {
    switch (wave) {
    case Wave::Sine: return std::sin(kTwoPi * phase);
    case Wave::Triangle: {
        double shifted = phase + 0.5;
        return 4 * std::abs(phase - 0.5) - 1 - 8 * dt * PolyBlamp(phase, dt) +
               8 * dt * PolyBlamp(shifted - std::floor(shifted), dt);
    }
    case Wave::Saw: return 2 * phase - 1 - PolyBlep(phase, dt);
    case Wave::Square: {
        double v = phase < 0.5 ? 1 : -1;
        // The square falls at phase 0.5, so the second correction uses a phase shifted by half a
        // cycle and wrapped back into [0, 1).
        double shifted = phase + 0.5;
        return v + PolyBlep(phase, dt) - PolyBlep(shifted - std::floor(shifted), dt);
    }
    default: return 0;
    }
}

// Carries filter state from sample to sample, so one instance must serve a whole layer and be
// asked once per sample. Brown noise reuses b0 as its running sum.
class NoiseSource {
public:
    NoiseSource(Wave wave, uint64_t seed) : wave(wave), rng(seed, 5) {}
    double Next() {
        double white = rng.Signed();
        if (wave == Wave::Pink) {
            b0 = 0.99765 * b0 + white * 0.0990460;
            b1 = 0.96300 * b1 + white * 0.2965164;
            b2 = 0.57000 * b2 + white * 1.0526913;
            return (b0 + b1 + b2 + white * 0.1848) * 0.25;
        }
        if (wave == Wave::Brown) {
            // The division makes the sum leak, which keeps it from drifting away: a constant input
            // w would settle at w.
            b0 = (b0 + 0.02 * white) / 1.02;
            return b0 * 3.5;
        }
        return white;
    }

private:
    Wave wave;
    Rng rng;
    double b0 = 0, b1 = 0, b2 = 0;
};

bool IsNoise(Wave wave) { return wave == Wave::Noise || wave == Wave::Pink || wave == Wave::Brown; }

// Needs a non-empty track in time order. The search below ends because t is already known to lie
// before the last entry. Halfway from "a" to "i", the first formant is at (730 + 270) / 2 = 500
// Hz.
Vowel VowelAt(const VowelTrack& track, double t) {
    if (t <= track.front().first) return track.front().second;
    if (t >= track.back().first) return track.back().second;
    size_t i = 1;
    while (track[i].first < t) ++i;
    const auto& [t0, a] = track[i - 1];
    const auto& [t1, b] = track[i];
    double x = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
    Vowel v;
    for (size_t k = 0; k < 4; ++k) {
        v.freq[k] = a.freq[k] + (b.freq[k] - a.freq[k]) * x;
        v.bandwidth[k] = a.bandwidth[k] + (b.bandwidth[k] - a.bandwidth[k]) * x;
        v.gain[k] = a.gain[k] + (b.gain[k] - a.gain[k]) * x;
    }
    return v;
}

// A gate set by the caller wins over the layer's own length, and attack plus decay is the last
// resort. A negative value means unset in both places.
double Gate(const Layer& layer, const LayerContext& context) {
    if (context.gate >= 0) return context.gate;
    if (layer.length >= 0) return layer.length;
    return layer.env.attack + layer.env.decay;
}

// Freeverb-style comb and all-pass sections.
class Comb {
public:
    // At least one sample of buffer is kept, since index is taken modulo the size.
    explicit Comb(size_t size) : buffer(std::max<size_t>(size, 1), 0.0f) {}
    float Process(float input, float feedback, float damp) {
        float out = buffer[index];
        // A one-pole lowpass inside the feedback path: high frequencies lose more on each round,
        // so the tail grows duller as it fades.
        store = out * (1 - damp) + store * damp;
        buffer[index] = input + store * feedback;
        index = (index + 1) % buffer.size();
        return out;
    }

private:
    std::vector<float> buffer;
    size_t index = 0;
    float store = 0;
};

class AllPass {
public:
    explicit AllPass(size_t size) : buffer(std::max<size_t>(size, 1), 0.0f) {}
    float Process(float input) {
        float delayed = buffer[index];
        buffer[index] = input + delayed * 0.5f;
        index = (index + 1) % buffer.size();
        return delayed - input;
    }

private:
    std::vector<float> buffer;
    size_t index = 0;
};

void Reverb(std::vector<Channel>& channels, const Effect& effect) {
    static constexpr size_t combSizes[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr size_t allPassSizes[] = {556, 441, 341, 225};
    // size changes both the delays and the decay. At 0.5 the scale is 0.75, which shortens the
    // first comb from 1116 to 837 samples, and the feedback is 0.84. The largest feedback is 0.98,
    // below 1, so the tail dies away.
    const double scale = 0.5 + 0.5 * effect.size;
    const float feedback = static_cast<float>(0.7 + 0.28 * effect.size);
    const float damp = static_cast<float>(0.4 * effect.damping);
    const float wet = static_cast<float>(3.0 * effect.mix);
    size_t length = channels.front().size();
    // The mono input is built before any channel is written; otherwise the second channel's reverb
    // would pick up the first one's.
    Channel input(length, 0.0f);
    for (const auto& channel : channels)
        for (size_t i = 0; i < length; ++i) input[i] += channel[i] * (0.03f / static_cast<float>(channels.size()));
    for (size_t c = 0; c < channels.size(); ++c) {
        // Later channels get slightly longer delays, so left and right tails differ and sound
        // wide.
        size_t spread = c * 23;
        std::vector<Comb> combs;
        std::vector<AllPass> allPasses;
        for (size_t size : combSizes) combs.emplace_back(static_cast<size_t>(static_cast<double>(size + spread) * scale));
        for (size_t size : allPassSizes)
            allPasses.emplace_back(static_cast<size_t>(static_cast<double>(size + spread) * scale));
        for (size_t i = 0; i < length; ++i) {
            float sum = 0;
            for (auto& comb : combs) sum += comb.Process(input[i], feedback, damp);
            for (auto& allPass : allPasses) sum = allPass.Process(sum);
            channels[c][i] += wet * sum;
        }
    }
}

void Echo(Channel& channel, const Effect& effect) {
    auto delay = static_cast<size_t>(effect.delay * kSampleRate);
    Channel echoes(channel.size(), 0.0f);
    // The copy keeps already mixed echoes out of the input; the repeats are governed by feedback
    // alone. With mix and feedback both 0.3 they come at 0.3, 0.09 and 0.027.
    const Channel dry = channel;
    for (size_t i = delay; i < channel.size(); ++i) {
        echoes[i] = dry[i - delay] + static_cast<float>(effect.feedback) * echoes[i - delay];
        channel[i] += static_cast<float>(effect.mix) * echoes[i];
    }
}

// Reverb needs the channels together because it feeds on their sum; the other effects treat each
// channel alone, with fresh filter state for each.
void ApplyOnce(std::vector<Channel>& channels, const std::vector<Effect>& effects) {
    for (const auto& effect : effects) {
        if (effect.type == Effect::Type::Reverb) {
            Reverb(channels, effect);
            continue;
        }
        for (auto& channel : channels) {
            if (effect.type == Effect::Type::Echo) {
                Echo(channel, effect);
            } else if (effect.type == Effect::Type::Drive) {
                for (auto& s : channel) s = static_cast<float>(SoftClip(s, effect.drive));
            } else {
                SvFilter filter;
                for (size_t i = 0; i < channel.size(); ++i) {
                    double t = static_cast<double>(i) / kSampleRate;
                    auto out = filter.Process(channel[i], effect.filter.freq.At(t), effect.filter.q, kSampleRate);
                    double v = effect.filter.type == FilterDef::Type::Lowpass    ? out.low
                               : effect.filter.type == FilterDef::Type::Highpass ? out.high
                                                                                 : out.band;
                    channel[i] = static_cast<float>(v);
                }
            }
        }
    }
}

// Runs `process` over two copies of a loop back to back and keeps the second, so that whatever
// rings past the loop point is heard again at its start.
template <class Process>
void Periodically(std::vector<Channel>& channels, Process process) {
    // process must keep the channel length, as the first length samples are cut off afterwards.
    // There is a single lead-in pass, so ringing is carried over from one loop earlier and no
    // further.
    size_t length = channels.front().size();
    for (auto& channel : channels) {
        channel.resize(length * 2);
        std::copy(channel.begin(), channel.begin() + static_cast<std::ptrdiff_t>(length),
                  channel.begin() + static_cast<std::ptrdiff_t>(length));
    }
    process(channels);
    for (auto& channel : channels) channel.erase(channel.begin(), channel.begin() + static_cast<std::ptrdiff_t>(length));
}

// A highpass with its corner near 4 Hz. It starts from zero state, which is why Finish runs it
// through Periodically for loops: there the state has settled before the part that is kept.
void RemoveDc(std::vector<Channel>& channels) {
    const double r = 1.0 - kTwoPi * 4.0 / kSampleRate;
    for (auto& channel : channels) {
        double x1 = 0, y1 = 0;
        for (auto& s : channel) {
            double y = s - x1 + r * y1;
            x1 = s;
            y1 = y;
            s = static_cast<float>(y);
        }
    }
}

}  // namespace

// The hash is carried from one argument to the next, so their order counts and swapping two gives
// another seed.
uint64_t MixSeed(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
    uint64_t h = 0x9E3779B97F4A7C15ULL;
    for (uint64_t v : {a, b, c, d}) {
        h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 29;
    }
    return h;
}

double LayerSeconds(const Layer& layer, const LayerContext& context) { return Gate(layer, context) + layer.env.release; }

// Signal path: oscillators or noise, filters in series, formants, soft clipping, then envelope,
// gain and amplitude modulation. The layer's start and pan are not applied here; RenderSound
// handles the start through the mixing offset.
Channel RenderLayer(const Layer& layer, const LayerContext& context) {
    const double gate = Gate(layer, context);
    const auto count = static_cast<size_t>(std::ceil(LayerSeconds(layer, context) * kSampleRate));
    const double dt = 1.0 / kSampleRate;
    Channel out(count, 0.0f);

    Rng rng(context.seed, 3);
    // SmoothNoise is given a positive rate even when the modulation is off. The differing second
    // arguments of MixSeed give pitch, amplitude and noise separate random streams.
    SmoothNoise jitter(MixSeed(context.seed, 1), layer.jitter.rate > 0 ? layer.jitter.rate : 1);
    SmoothNoise flutter(MixSeed(context.seed, 2), layer.flutter.rate > 0 ? layer.flutter.rate : 1);
    NoiseSource noise(layer.wave, MixSeed(context.seed, 3));
    const auto voices = static_cast<size_t>(layer.voices);
    std::vector<double> phases(voices), fmPhases(voices, 0.0), detunes(voices, 1.0);
    for (size_t v = 0; v < voices; ++v) {
        // Several voices start at random phases so that they do not begin in step as one loud
        // peak; a single voice starts at 0.
        phases[v] = voices > 1 ? rng.Uniform() : 0.0;
        double spread = voices > 1 ? static_cast<double>(v) / static_cast<double>(voices - 1) - 0.5 : 0.0;
        // Voices are spread evenly around the pitch: three voices with a detune of 20 cents sit at
        // -10, 0 and +10.
        detunes[v] = std::exp2(spread * layer.detune / 1200.0);
    }
    std::vector<SvFilter> filters(layer.filters.size());
    SvFilter formantFilters[4];
    const VowelTrack* vowels = nullptr;
    double formantShift = 1;
    if (layer.formants) {
        vowels = &layer.formants->sets[context.vowelSet % layer.formants->sets.size()];
        formantShift = layer.formants->shift * context.formantScale;
    }
    // Voices at unrelated phases add up in power rather than amplitude, so four voices are scaled
    // by 0.5, not 0.25.
    const double voiceGain = 1.0 / std::sqrt(static_cast<double>(voices));

    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * dt;
        double s = 0;
        if (IsNoise(layer.wave)) {
            s = noise.Next();
        } else {
            double semitones = 0;
            if (layer.vibrato.depth > 0) semitones += layer.vibrato.depth * std::sin(kTwoPi * layer.vibrato.rate * t);
            if (layer.jitter.depth > 0) semitones += layer.jitter.depth * jitter.Next(dt);
            const double f = layer.freq.At(t) * context.freqScale * std::exp2(semitones / 12.0);
            const double index = layer.fmRatio > 0 ? layer.fmIndex.At(t) : 0.0;
            for (size_t v = 0; v < voices; ++v) {
                double fv = f * detunes[v];
                if (layer.fmRatio > 0) {
                    fmPhases[v] += fv * layer.fmRatio * dt;
                    fmPhases[v] -= std::floor(fmPhases[v]);
                    // The deviation is index times the modulator frequency. With a carrier of 200
                    // Hz, ratio 2 and index 1.5 it is 600 Hz, so fv swings from -400 to 800.
                    fv += index * fv * layer.fmRatio * std::cos(kTwoPi * fmPhases[v]);
                }
                // Phase is accumulated rather than computed from t, so a changing frequency bends
                // the wave without jumps. Under FM fv can be negative; floor still wraps the phase
                // into [0, 1), and the oscillator gets the size of the step.
                phases[v] += fv * dt;
                phases[v] -= std::floor(phases[v]);
                s += Oscillator(layer.wave, phases[v], std::abs(fv) * dt);
            }
            s *= voiceGain;
        }
        for (size_t k = 0; k < filters.size(); ++k) {
            const FilterDef& def = layer.filters[k];
            auto o = filters[k].Process(s, def.freq.At(t), def.q, kSampleRate);
            s = def.type == FilterDef::Type::Lowpass ? o.low : def.type == FilterDef::Type::Highpass ? o.high : o.band;
        }
        if (vowels) {
            Vowel vowel = VowelAt(*vowels, t);
            double sum = 0;
            for (size_t k = 0; k < 4; ++k) {
                double centre = vowel.freq[k] * formantShift;
                // The shift cancels out, so moving the formants leaves their q unchanged: "a" has
                // 730 / 90, about 8.1, at any shift.
                double q = centre / (vowel.bandwidth[k] * formantShift);
                sum += vowel.gain[k] * formantFilters[k].Process(s, centre, q, kSampleRate).band;
            }
            s = sum * 3;
        }
        // Clipping before the envelope keeps the distortion the same while the sound fades.
        s = SoftClip(s, layer.drive);
        double amp = EnvelopeLevel(layer.env, t, gate) * layer.gain;
        if (layer.tremolo.depth > 0)
            amp *= 1 - layer.tremolo.depth * (0.5 + 0.5 * std::sin(kTwoPi * layer.tremolo.rate * t));
        // Clamped at zero because a strong downward swing would otherwise flip the sign of the
        // signal.
        if (layer.flutter.depth > 0) amp *= std::max(0.0, 1 + layer.flutter.depth * flutter.Next(dt));
        out[i] = static_cast<float>(s * amp);
    }
    return out;
}

void MixInto(Channel& target, const Channel& source, size_t offset, float gain, bool wrap) {
    if (target.empty()) return;
    for (size_t i = 0; i < source.size(); ++i) {
        size_t at = offset + i;
        if (at >= target.size()) {
            if (!wrap) break;
            // Sends the part beyond the end to the start: with a target of 100, an offset of 90
            // and 30 source samples, the last 20 land at 0 to 19. Without wrap they are dropped.
            at %= target.size();
        }
        target[at] += source[i] * gain;
    }
}

void ApplyEffects(std::vector<Channel>& channels, const std::vector<Effect>& effects, bool periodic) {
    if (effects.empty() || channels.empty()) return;
    if (periodic) Periodically(channels, [&](std::vector<Channel>& c) { ApplyOnce(c, effects); });
    else ApplyOnce(channels, effects);
}

// Removes the DC offset, then scales to peakDb. One-shots are also trimmed and faded, while loops
// keep their exact length so that the seam still fits.
void Finish(std::vector<Channel>& channels, double peakDb, bool oneShot) {
    if (channels.empty() || channels.front().empty()) throw GenError("rendered nothing");
    if (oneShot) RemoveDc(channels);
    else Periodically(channels, RemoveDc);

    float peak = 0;
    for (const auto& channel : channels)
        for (float s : channel) {
            // Tested explicitly because std::max(peak, NaN) returns peak and would hide the bad
            // sample.
            if (!std::isfinite(s)) throw GenError("rendered samples that are not finite");
            peak = std::max(peak, std::abs(s));
        }
    if (peak < 1e-6f) throw GenError("rendered silence");

    if (oneShot) {
        // Drop the inaudible end, keeping a short run-out.
        size_t last = 0;
        for (const auto& channel : channels)
            for (size_t i = channel.size(); i-- > 0;)
                if (std::abs(channel[i]) > peak * 1e-4f) {
                    last = std::max(last, i);
                    break;
                }
        size_t keep = std::min(channels.front().size(), last + kSampleRate / 100);
        const size_t fadeIn = std::min<size_t>(32, keep), fadeOut = std::min<size_t>(kSampleRate / 200, keep);
        for (auto& channel : channels) {
            channel.resize(keep);
            for (size_t i = 0; i < fadeIn; ++i) channel[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
            for (size_t i = 0; i < fadeOut; ++i)
                channel[keep - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
        }
        // The fades may have lowered the loudest sample, so the peak is measured again. A click
        // that lay wholly in the faded part can now be silent.
        peak = 0;
        for (const auto& channel : channels)
            for (float s : channel) peak = std::max(peak, std::abs(s));
        if (peak < 1e-6f) throw GenError("rendered silence");
    }
    // One gain for all channels keeps the stereo balance. A peak of 0.5 and a target of -1.5 dB
    // give 0.841 / 0.5, about 1.68.
    const auto gain = static_cast<float>(std::pow(10.0, peakDb / 20.0) / peak);
    for (auto& channel : channels)
        for (auto& s : channel) s *= gain;
}

Channel RenderSound(const SoundRecipe& recipe, int variant) {
    // The draws below come from one stream in the order pitch, time, formant. Reordering them or
    // adding one in between would change every varied sound.
    Rng vary(MixSeed(recipe.seed, static_cast<uint64_t>(variant), 17), 9);
    const double pitch = 1 + recipe.varyPitch * vary.Signed();
    const double stretch = 1 + recipe.varyTime * vary.Signed();
    LayerContext context;
    context.formantScale = 1 + recipe.varyFormant * vary.Signed();
    context.vowelSet = static_cast<size_t>(variant);

    // The recipe serves other variants too, so the scaling is done on a copy.
    std::vector<Layer> layers = recipe.layers;
    double seconds = 0;
    for (auto& layer : layers) {
        layer.freq.ScaleValues(pitch);
        layer.freq.ScaleTimes(stretch);
        layer.fmIndex.ScaleTimes(stretch);
        for (auto& filter : layer.filters) {
            filter.freq.ScaleValues(pitch);
            filter.freq.ScaleTimes(stretch);
        }
        if (layer.formants)
            for (auto& set : layer.formants->sets)
                for (auto& point : set) point.first *= stretch;
        // Times in the layer stretch together so that its stages keep their proportions.
        // Modulation rates and the effects are left as written.
        layer.start *= stretch;
        if (layer.length >= 0) layer.length *= stretch;
        layer.env.attack *= stretch;
        layer.env.decay *= stretch;
        layer.env.release *= stretch;
        // Must follow the scaling above, since LayerSeconds reads the stretched envelope and
        // length.
        seconds = std::max(seconds, layer.start + LayerSeconds(layer, context));
    }
    std::vector<Channel> channels(1, Channel(static_cast<size_t>(std::ceil((seconds + recipe.tail) * kSampleRate)), 0.0f));
    for (size_t k = 0; k < layers.size(); ++k) {
        // The layer's position is part of its seed, so layers differ in their noise, and inserting
        // one changes the random streams of those after it.
        context.seed = MixSeed(recipe.seed, static_cast<uint64_t>(variant), k + 1);
        Channel layer = RenderLayer(layers[k], context);
        MixInto(channels[0], layer, static_cast<size_t>(layers[k].start * kSampleRate), 1.0f, false);
    }
    ApplyEffects(channels, recipe.effects, false);
    Finish(channels, recipe.peakDb, true);
    // An element of a vector is not moved implicitly on return, so without std::move the samples
    // would be copied.
    return std::move(channels[0]);
}

}  // namespace bf::assetgen
