#include "game/sandbox/SandboxSpawner.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "game/core/PoolManager.h"
#include "game/core/Sound.h"

namespace bf {

void SandboxSpawner::Update() {
    untilNext -= Time::deltaTime;
    if (untilNext > 0) return;
    untilNext = interval;
    SpawnEffect();
}

void SandboxSpawner::SpawnEffect() {
    const Vector3 base = GetTransform().Position();
    const Vector3 at = base + Vector3(0, Random::Range(0.3f, 1.5f), Random::Range(-spread, spread));
    if (effect) PoolManager::Create(effect, at);
    if (flyer) PoolManager::Create(flyer, at);
    if (spawnSound && source) spawnSound->Play(*source);
    ++spawned;
}

void SandboxSpawner::Describe(TypeBuilder<SandboxSpawner>& t) {
    t.Field("effect", &SandboxSpawner::effect)
        .Field("flyer", &SandboxSpawner::flyer)
        .Field("spawnSound", &SandboxSpawner::spawnSound)
        .Field("source", &SandboxSpawner::source)
        .Field("interval", &SandboxSpawner::interval)
        .Field("spread", &SandboxSpawner::spread)
        .Method("SpawnEffect", &SandboxSpawner::SpawnEffect);
}

}  // namespace bf
