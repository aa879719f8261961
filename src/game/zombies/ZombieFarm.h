#pragma once
// The mission's source of zombies: a kind from the difficulty's library at one of the spawn
// points every spawn step, steadily or in waves whose pauses shrink; at the start, the zombies
// that would already have been walking towards the player for a while (prewarm); on the
// player's resurrection, the zombies around him cleared away.
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/core/PoolManager.h"

namespace bf {

class Template;
class Transform;
class ZombieLibrary;
template <class T>
class TypeBuilder;

class ZombieFarm : public Behaviour {
public:
    enum class WaveMode { SimpleRandom = 0, Waves = 1 };

    static constexpr float calmZombieSpeed = 0.5f;  // metres per second walked before the start

    std::vector<ZombieLibrary*> zombieLibraries;         // index: difficulty
    std::vector<Ref<Transform>> spawnPoints;
    std::vector<Vector3> spawnParametersPerDifficulty;  // (spawn step s, unused, prewarm s)
    WaveMode waveMode = WaveMode::SimpleRandom;
    // (first wave's size, added per wave, pause in half-second ticks' worth, pause shrink per wave)
    std::vector<Vector4> waveParametersPerDifficulty;
    float positionSpread = 0;  // metres along z, scaled by half the spawn step

    float timeFromLastSpawn = 0;  // seconds
    float currentSpawnStep = 0;   // seconds
    float delta = 0;
    const ZombieLibrary* currentLibrary = nullptr;
    int currentZombiesPerWave = 0;
    Vector4 curWaveParams{0};
    int currentWave = 0;
    int zombieSpawnedCountPerWave = 0;

    static constexpr int sparesPerFrame = 4;  // made in each of the first frames, under the curtain

    // One spawn step's decision: where the next zombie comes, or nothing (a pause tick).
    std::optional<Vector3> SpawnTick();
    // Places the zombies that would have been walking towards the player for `seconds`.
    void Prewarm(float seconds, float speed);
    // For each kind of the current library, the most of it that can be out at once by any chance
    // worth counting: its share of the spawns made while its slowest walker crosses from the
    // farthest spawn point to the player, plus the corpses left lying.
    std::vector<PoolManager::Spare> SparesNeeded() const;
    // What the start asked for (SparesNeeded then).
    const std::vector<PoolManager::Spare>& Spares() const { return spares; }

    void OnStart() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<ZombieFarm>& t);

private:
    void OnResurrected();
    bool Ready() const;

    std::vector<PoolManager::Spare> spares;
    size_t nextSpare = 0;
};

}  // namespace bf
