#include "game/zombies/ZombieFarm.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/PoolManager.h"
#include "game/player/Player.h"
#include "game/ui/EndScreen.h"
#include "game/zombies/DifficultyManager.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ZombieLibrary.h"

namespace bf {

namespace {
constexpr float kClearRadius = 10;  // metres around the resurrected player
}

bool ZombieFarm::Ready() const {
    return currentLibrary && !currentLibrary->zombieTemplates.empty() &&
           std::any_of(spawnPoints.begin(), spawnPoints.end(), [](const Ref<Transform>& p) { return bool(p); });
}

void ZombieFarm::OnStart() {
    if (!zombieLibraries.empty()) currentLibrary = DifficultyManager::ForDifficulty(zombieLibraries);
    const Vector3 spawn = DifficultyManager::ForDifficulty(spawnParametersPerDifficulty);
    curWaveParams = DifficultyManager::ForDifficulty(waveParametersPerDifficulty);
    currentSpawnStep = spawn.x;
    delta = spawn.y;
    currentZombiesPerWave = RoundToInt(curWaveParams.x);
    if (!Ready()) {
        LogError("ZombieFarm on '{}' needs a library with a zombie and a spawn point; it spawns nothing",
                 Owner().Name());
        SetEnabled(false);
        return;
    }
    Prewarm(spawn.z, calmZombieSpeed);
    EndScreen* end = EndScreen::Instance.Get();
    if (!end) end = FindFirst<EndScreen>(true);
    if (end) end->Resurrected.Subscribe(this, &ZombieFarm::OnResurrected);
}

void ZombieFarm::OnDestroy() {
    if (EndScreen* end = EndScreen::Instance.Get()) end->Resurrected.Unsubscribe(this, &ZombieFarm::OnResurrected);
}

void ZombieFarm::Update() {
    timeFromLastSpawn += Time::deltaTime;
    if (timeFromLastSpawn < currentSpawnStep) return;
    if (std::optional<Vector3> position = SpawnTick())
        PoolManager::Create(currentLibrary->Random(), *position, QuaternionIdentity);
}

std::optional<Vector3> ZombieFarm::SpawnTick() {
    timeFromLastSpawn = 0;
    // Only the first interval may be shorter than a second.
    if (currentSpawnStep < 1) currentSpawnStep = 1;
    if (waveMode == WaveMode::Waves) {
        const int k = zombieSpawnedCountPerWave;
        const int n = currentZombiesPerWave;
        zombieSpawnedCountPerWave = k + 1;
        if (k >= n) {
            if (static_cast<float>(k + 1 - n) * 0.5f >= curWaveParams.z - curWaveParams.w * static_cast<float>(currentWave)) {
                currentWave += 1;
                zombieSpawnedCountPerWave = 0;
                currentZombiesPerWave = n + RoundToInt(curWaveParams.y);
            }
            return std::nullopt;
        }
    } else {
        zombieSpawnedCountPerWave += 1;
    }
    const Transform* point = ExtensionMethods::Random(spawnPoints).Get();
    if (!point) return std::nullopt;
    const float u = Random::Range(-positionSpread / 2, positionSpread / 2);
    return point->Position() + Vector3(0, 0, u * 0.5f * currentSpawnStep);
}

void ZombieFarm::Prewarm(float seconds, float speed) {
    const Vector3 player = Player::HipsPosition();
    std::vector<Vector3> positions;
    float step = 0;
    for (;;) {
        step = std::min(currentSpawnStep - timeFromLastSpawn, seconds);
        seconds -= step;
        for (Vector3& p : positions) {
            const Vector3 toPlayer = player - p;
            if (SqrMagnitude(toPlayer) > 0) p += Normalized(toPlayer) * step * speed;
        }
        if (seconds <= 0) break;
        if (std::optional<Vector3> p = SpawnTick()) positions.push_back(*p);
    }
    timeFromLastSpawn += step;
    if (positions.empty() || !currentLibrary) return;
    auto allowed = [](const Template& t) { return ZombieLibrary::CanSpawnInPrewarmPhase(t); };
    // Drawing among kinds none of which may walk before the start would never end.
    if (!currentLibrary->Random(allowed)) {
        LogWarning("ZombieFarm on '{}': no zombie kind of this difficulty may spawn before the start; "
                   "{} prewarm zombies left out", Owner().Name(), positions.size());
        return;
    }
    for (const Vector3& p : positions) PoolManager::Create(currentLibrary->Random(allowed), p, QuaternionIdentity);
}

void ZombieFarm::OnResurrected() {
    std::vector<Enemy*> zombies;
    Owner().GetScene().FindAll(zombies);
    for (Enemy* e : zombies) {
        // A corpse passed again would bleed and die a second time; only the living are cleared.
        if (!e || !e->Owner().ActiveInHierarchy() || e->CurrentPhase() == EnemyPhase::Dead) continue;
        if (Magnitude(e->ToNearestTarget()) <= kClearRadius) e->Kill();
    }
}

void ZombieFarm::Describe(TypeBuilder<ZombieFarm>& t) {
    t.Field("zombieLibraries", &ZombieFarm::zombieLibraries)
        .Field("spawnPoints", &ZombieFarm::spawnPoints)
        .Field("spawnParametersPerDifficulty", &ZombieFarm::spawnParametersPerDifficulty)
        .Field("waveMode", &ZombieFarm::waveMode)
        .Field("waveParametersPerDifficulty", &ZombieFarm::waveParametersPerDifficulty)
        .Field("positionSpread", &ZombieFarm::positionSpread);
}

}  // namespace bf
