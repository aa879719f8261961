/*
 * Feeds the animator's "Blend" value: a random one at the start of each life, then, if update is
 * set, a noise value every frame.
 */
#include "game/zombies/BlendNoise.h"

#include "engine/animation/Animator.h"
#include "engine/core/PerlinNoise.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/TypeRegistry.h"

namespace bf {
namespace {

constexpr uint32_t kBlend = Animator::StringToHash("Blend");

}  // namespace

void BlendNoise::OnCreate() {
    animator = GetComponent<Animator>();
    // The first life gets its seed and blend from the same code as later ones.
    OnTakeFromPool();
}

void BlendNoise::OnTakeFromPool() {
    blendingSeed = Random::Range(-1000.0f, 1000.0f);
    if (Animator* a = animator.Get()) a->SetFloat(kBlend, Random::Range(0.0f, 1.0f));
}

void BlendNoise::Update() {
    if (!update) return;
    // Time moves along the noise and the seed selects the row: at speed 0.3, ten seconds advance 3
    // units, and zombies with different seeds read different values at the same moment.
    if (Animator* a = animator.Get())
        a->SetFloat(kBlend, PerlinNoise(static_cast<float>(Time::time) * blendingUpdateSpeed, blendingSeed));
}

void BlendNoise::Describe(TypeBuilder<BlendNoise>& t) {
    t.Field("blendingUpdateSpeed", &BlendNoise::blendingUpdateSpeed).Field("update", &BlendNoise::update);
}

}  // namespace bf
