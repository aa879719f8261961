/*
 * Renders a music recipe into one or two channels of exactly one loop's length. Every layer of
 * every note is synthesised on its own, mixed in at its start time with the track and note gains,
 * and the effects and final levelling then run over the whole mix.
 */
#include "common/Error.h"
#include "common/Random.h"
#include "sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bf::assetgen {

std::vector<Channel> RenderMusic(const MusicRecipe& recipe) {
    const double secondsPerBeat = recipe.SecondsPerBeat();
    const auto loopSamples = static_cast<size_t>(std::llround(recipe.LoopSeconds() * kSampleRate));
    std::vector<Channel> channels(recipe.stereo ? 2 : 1, Channel(loopSamples, 0.0f));
    // A sequence of its own for gain variation, drawn once per note on humanized tracks, so an
    // added note shifts the variation of those after it.
    Rng humanize(MixSeed(recipe.seed, 99), 13);

    for (size_t t = 0; t < recipe.tracks.size(); ++t) {
        const Track& track = recipe.tracks[t];
        const Instrument* instrument = recipe.FindInstrument(track.instrument);
        if (!instrument) throw GenError(recipe.name + ": no instrument " + track.instrument);
        for (size_t n = 0; n < track.notes.size(); ++n) {
            const NoteEvent& note = track.notes[n];
            double gain = track.gain * note.gain;
            // The setting is the full spread in decibels: 4 gives between -2 and +2 dB.
            if (track.humanize > 0) gain *= std::pow(10.0, track.humanize * humanize.Signed() * 0.5 / 20.0);
            for (size_t k = 0; k < instrument->layers.size(); ++k) {
                const Layer& layer = instrument->layers[k];
                LayerContext context;
                // Equal temperament around note 69 at 440 Hz; note 81 gives 880.
                context.freqScale = instrument->fixedPitch ? 1.0 : 440.0 * std::exp2((note.midi - 69) / 12.0);
                // A layer with its own length gets -1 here; otherwise the note's beats decide,
                // scaled by legato.
                context.gate = layer.length >= 0 ? -1.0 : note.beats * secondsPerBeat * track.legato;
                context.seed = MixSeed(recipe.seed, t + 1, n + 1, k + 1);
                Channel sound = RenderLayer(layer, context);
                auto offset = static_cast<size_t>(std::llround((note.beat * secondsPerBeat + layer.start) * kSampleRate));
                if (channels.size() == 1) {
                    MixInto(channels[0], sound, offset, static_cast<float>(gain), true);
                    continue;
                }
                // Constant-power panning.
                double pan = std::clamp(track.pan + layer.pan, -1.0, 1.0);
                double angle = (pan + 1) * std::numbers::pi / 4;
                // The root of two keeps a centred sound at its plain gain in both channels, as
                // cos(45°) times it is 1.
                MixInto(channels[0], sound, offset, static_cast<float>(gain * std::cos(angle) * std::numbers::sqrt2), true);
                MixInto(channels[1], sound, offset, static_cast<float>(gain * std::sin(angle) * std::numbers::sqrt2), true);
            }
        }
    }
    ApplyEffects(channels, recipe.effects, true);
    // Comes after the effects, so that it works on the sound they leave.
    Finish(channels, recipe.peakDb, false);
    return channels;
}

}  // namespace bf::assetgen
