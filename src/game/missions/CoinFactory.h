#pragma once
// Drops coins at kills, by a chance that the quest's difficulty selects; each coin carries
// progress for one item still far from unlocking. Collection sounds from a point above the coin.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace bf {

class AudioSource;
class Coin;
class Template;
template <class T>
class TypeBuilder;

class CoinFactory : public Behaviour {
public:
    std::vector<float> probability;  // chance 0..1 that a kill drops a coin, by difficulty
    float progressPerCoin = 0.05f;   // progress one coin adds to its item
    float treshold = 0.05f;          // items whose progress + treshold reaches 1 drop no coins
    float startAcceleration = 5;     // m/s of a coin's throw
    const Template* coinTemplate = nullptr;
    float currentProbability = 0;
    float MagnetAcceleration = 1.5f;  // m/s of every coin's drift towards the player along z
    static inline Ref<CoinFactory> Instance;
    Ref<AudioSource> source;  // its clip is the pick-up sound

    // The chance at `difficulty`: past the table its last entry, 0 for an empty table.
    static float ProbabilityFor(const std::vector<float>& table, int difficulty);

    // Called for every zombie the player kills, with its position.
    void CreateCoin(const Vector3& position);
    void Collect(Coin& coin);

    void OnCreate() override;
    void OnStart() override;

    static void Describe(TypeBuilder<CoinFactory>& t);
};

}  // namespace bf
