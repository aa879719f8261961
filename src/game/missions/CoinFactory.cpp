/*
 * Decides whether a coin drops, throws it and pays out its progress. OnStart fixes the chance from
 * the difficulty; CreateCoin rolls against it, picks a locked item and sets up a pooled coin,
 * which later calls Collect through the shared Instance.
 */
#include "game/missions/CoinFactory.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Template.h"
#include "engine/data/TypeRegistry.h"
#include "game/core/PoolManager.h"
#include "game/missions/Coin.h"
#include "game/missions/Inventory.h"
#include "game/missions/Xp.h"
#include "game/zombies/DifficultyManager.h"

namespace bf {

float CoinFactory::ProbabilityFor(const std::vector<float>& table, int difficulty) {
    if (table.empty()) return 0;
    const int last = static_cast<int>(table.size()) - 1;
    // Out-of-range difficulties use the nearest end: in a table of 0.1, 0.2, 0.5, difficulty 7
    // gives 0.5 and -1 gives 0.1.
    return table[static_cast<size_t>(std::clamp(difficulty, 0, last))];
}

void CoinFactory::OnCreate() {
    source.Reset(GetComponent<AudioSource>());
    Instance.Reset(this);
}

void CoinFactory::OnStart() { currentProbability = ProbabilityFor(probability, DifficultyManager::GetDifficulty(1000000)); }

void CoinFactory::CreateCoin(const Vector3& position) {
    // A roll of exactly 0 would pass the next test, so a zero chance is settled here.
    if (currentProbability == 0) return;
    if (Random::Value() > currentProbability) return;
    Inventory* inventory = Inventory::Instance();
    const Item* item = inventory ? inventory->GetRandomLockedItem(treshold) : nullptr;
    if (!item) return;
    // The coin starts on the level's centre line, x = 0, and at least 1 above the ground.
    SceneObject* object = PoolManager::Create(coinTemplate, Vector3(0, std::max(position.y, 1.0f), position.z), QuaternionIdentity);
    Coin* coin = object ? object->GetComponent<Coin>() : nullptr;
    if (!coin) return;
    // Set before UpdateSprites, which reads the picture from it.
    coin->item = item;
    coin->UpdateSprites();
    // Within 30 degrees of straight up: 90 throws vertically, 60 sends half the speed forward
    // along z.
    const float alpha = glm::radians(Random::Range(60.0f, 120.0f));
    coin->velocity = startAcceleration * Vector3(0, std::sin(alpha), std::cos(alpha));
}

void CoinFactory::Collect(Coin& coin) {
    // The factory itself moves above the coin, so that its sound and the bubble come from there.
    GetTransform().SetPosition(coin.GetTransform().Position() + Vector3(0, 1, 0));
    if (AudioSource* s = source.Get()) s->PlayOneShot(s->clip);
    if (Xp* xp = Xp::Instance.Get()) xp->SpawnBubble(GetTransform().Position(), Color::white, BubbleType::PercentFive);
    if (Inventory* inventory = Inventory::Instance()) inventory->AddProgress(coin.item, progressPerCoin);
}

void CoinFactory::Describe(TypeBuilder<CoinFactory>& t) {
    t.Field("probability", &CoinFactory::probability)
        .Field("progressPerCoin", &CoinFactory::progressPerCoin)
        .Field("treshold", &CoinFactory::treshold)
        .Field("startAcceleration", &CoinFactory::startAcceleration)
        .Field("coinTemplate", &CoinFactory::coinTemplate)
        .Field("MagnetAcceleration", &CoinFactory::MagnetAcceleration);
}

}  // namespace bf
