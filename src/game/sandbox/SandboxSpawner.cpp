/*
 * Spawns a pooled effect and flyer together, on a countdown in Update or at the press of a button.
 * Both ways go through SpawnEffect, while PressButton also raises a stored count and updates its
 * label. The countdown starts at zero, so the first spawn comes with the first Update.
 */
#include "game/sandbox/SandboxSpawner.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Text.h"
#include "game/core/PoolManager.h"
#include "game/core/Sound.h"

namespace bf {

void SandboxSpawner::OnCreate() { ShowPresses(SettingsStore::GetInt(kPressesKey)); }

void SandboxSpawner::Update() {
    untilNext -= Time::deltaTime;
    if (untilNext > 0) return;
    // Assigned rather than added, so a long frame gives one spawn and no burst to catch up.
    untilNext = interval;
    SpawnEffect();
}

void SandboxSpawner::SpawnEffect() {
    const Vector3 base = GetTransform().Position();
    // Effect and flyer share this point, varied in height and along z but not in x.
    const Vector3 at = base + Vector3(0, Random::Range(0.3f, 1.5f), Random::Range(-spread, spread));
    if (effect) PoolManager::Create(effect, at);
    if (flyer) PoolManager::Create(flyer, at);
    if (spawnSound && source) spawnSound->Play(*source);
    ++spawned;
}

void SandboxSpawner::PressButton() {
    SpawnEffect();
    // The count is read from the store on each press, so no copy in memory can drift from it.
    const int presses = SettingsStore::GetInt(kPressesKey) + 1;
    SettingsStore::SetInt(kPressesKey, presses);
    // Written out at once rather than left for a later save.
    SettingsStore::Save();
    ShowPresses(presses);
    LogInfo("Sandbox: the spark button was pressed {} times in all", presses);
}

void SandboxSpawner::ShowPresses(int presses) {
    // A count of zero clears the label instead of showing a zero.
    if (Text* text = pressCount.Get()) text->text = presses > 0 ? "\u00d7" + std::to_string(presses) : "";
}

void SandboxSpawner::Describe(TypeBuilder<SandboxSpawner>& t) {
    t.Field("effect", &SandboxSpawner::effect)
        .Field("flyer", &SandboxSpawner::flyer)
        .Field("spawnSound", &SandboxSpawner::spawnSound)
        .Field("source", &SandboxSpawner::source)
        .Field("interval", &SandboxSpawner::interval)
        .Field("spread", &SandboxSpawner::spread)
        .Field("pressCount", &SandboxSpawner::pressCount)
        .Method("SpawnEffect", &SandboxSpawner::SpawnEffect)
        .Method("PressButton", &SandboxSpawner::PressButton);
}

}  // namespace bf
