#pragma once
// Rendering recipes into samples.
#include "sounds/Recipe.h"

#include <cstdint>
#include <vector>

namespace bf::assetgen {

constexpr int kSampleRate = 44100;

// Interleaving is done by the caller: every buffer here is one channel.
using Channel = std::vector<float>;

struct LayerContext {
    double freqScale = 1;  // the note's frequency inside an instrument, else 1
    double gate = -1;      // overrides the layer's own length when >= 0
    double formantScale = 1;
    size_t vowelSet = 0;  // which of the layer's vowel sets (wraps)
    uint64_t seed = 1;
};

// The layer alone, from its own start (its `start` is applied by the caller).
Channel RenderLayer(const Layer& layer, const LayerContext& context);
// Seconds the layer lasts: gate plus release.
double LayerSeconds(const Layer& layer, const LayerContext& context);

// Adds `source` into `target` from sample `offset` on, scaled by `gain`; wraps past the end when
// `wrap` is set (for loops) and drops what falls beyond otherwise.
void MixInto(Channel& target, const Channel& source, size_t offset, float gain, bool wrap);

// The effect chain over channels of equal length. A `periodic` signal (a loop) keeps its echoes
// and reverberation running across the loop point.
void ApplyEffects(std::vector<Channel>& channels, const std::vector<Effect>& effects, bool periodic);

// Removes DC, scales the peak of all channels to `peakDb`; a one-shot is also trimmed of its
// silent end and given click-free edges.
void Finish(std::vector<Channel>& channels, double peakDb, bool oneShot);

// Seeds that differ for every combination of their parts.
uint64_t MixSeed(uint64_t a, uint64_t b, uint64_t c = 0, uint64_t d = 0);

// Variant 0.. of a sound, mono; variants differ by their seed and the recipe's `vary` ranges.
Channel RenderSound(const SoundRecipe& recipe, int variant);
// A seamless loop: one channel, or two when the piece is stereo.
std::vector<Channel> RenderMusic(const MusicRecipe& recipe);

}  // namespace bf::assetgen
