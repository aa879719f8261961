#include "game/zombies/ZombieFarm.h"

#include <algorithm>
#include <cmath>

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
constexpr double kRarity = 1e-6;    // a crowd of one kind this unlikely is left to chance
constexpr int kMostTicks = 200;     // a crawl slower than this is bad data, not a crowd to make ahead

// The least c such that more than c hits in n draws of chance p are rarer than `rarity`.
size_t BinomialBound(int n, double p, double rarity) {
    if (n <= 0 || p <= 0) return 0;
    if (p >= 1) return static_cast<size_t>(n);
    double pmf = std::pow(1 - p, n);
    double cdf = pmf;
    int c = 0;
    while (c < n && 1 - cdf >= rarity) {
        pmf *= static_cast<double>(n - c) / (c + 1) * p / (1 - p);
        cdf += pmf;
        ++c;
    }
    return static_cast<size_t>(c);
}
}  // namespace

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
    // Every zombie the fight can need is made now, a few a frame while the curtain opens: one
    // made in the middle of a fight costs a frame's hitch and heap allocations, and a pool kept
    // per kind would go on growing whenever chance puts more of one kind out than ever before.
    spares = SparesNeeded();
    nextSpare = 0;
    Prewarm(spawn.z, calmZombieSpeed);
    EndScreen* end = EndScreen::Instance.Get();
    if (!end) end = FindFirst<EndScreen>(true);
    if (end) end->Resurrected.Subscribe(this, &ZombieFarm::OnResurrected);
}

void ZombieFarm::OnDestroy() {
    if (EndScreen* end = EndScreen::Instance.Get()) end->Resurrected.Unsubscribe(this, &ZombieFarm::OnResurrected);
}

void ZombieFarm::Update() {
    if (nextSpare < spares.size()) nextSpare = PoolManager::MakeSpares(spares, nextSpare, sparesPerFrame);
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

std::vector<PoolManager::Spare> ZombieFarm::SparesNeeded() const {
    std::vector<PoolManager::Spare> out;
    if (!currentLibrary || currentLibrary->zombieTemplates.empty()) return out;
    const Vector3 player = Player::HipsPosition();
    const float step = std::max(currentSpawnStep, 1.0f);  // every interval after the first
    float farthest = 0;
    for (const Ref<Transform>& point : spawnPoints) {
        const Transform* t = point.Get();
        if (!t) continue;
        Vector3 d = t->Position() - player;
        d.y = 0;
        farthest = std::max(farthest, Magnitude(d));
    }
    farthest += positionSpread / 2 * 0.5f * step;
    const std::vector<const Template*>& kinds = currentLibrary->zombieTemplates;
    for (const Template* kind : kinds) {
        if (!kind || std::any_of(out.begin(), out.end(), [kind](const PoolManager::Spare& s) { return s.prototype == kind; })) continue;
        const float speed = ZombieLibrary::LameSpeed(*kind);
        if (speed <= 0) continue;  // one that never arrives has no crowd to count
        const double share = static_cast<double>(std::count(kinds.begin(), kinds.end(), kind)) / kinds.size();
        // Every tick of the crossing is counted as a spawn, pauses between waves or not.
        const int ticks = static_cast<int>(std::min(std::ceil(farthest / speed / step), static_cast<float>(kMostTicks)));
        out.push_back({kind, BinomialBound(ticks, share, kRarity) + Enemy::maxCorpseCount});
    }
    return out;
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
