/*
 * Follows coins from the drop, through flight, landing and drift, to pickup and fading.
 * CoinFixture sets up an inventory in which one item is still locked, plus a factory whose chance
 * comes from a table indexed by difficulty. A coin created by the factory carries that locked
 * item; collecting it adds progressPerCoin to the item's progress. Tests often overwrite a coin's
 * velocity or position straight after CreateCoin, before the next Step, to remove the random
 * throw.
 */
#include "game/missions/Coin.h"

#include <gtest/gtest.h>

#include "MissionsWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/missions/CoinFactory.h"
#include "game/zombies/DifficultyManager.h"

namespace bf::test {
namespace {

using Sub = Item::ItemSubType;
// 100 steps make one second, which is how the step counts below turn into distances.
constexpr float kFrame = 1.0f / 100.0f;

struct CoinFixture : MissionsWorld {
    // The default table {1} makes every CreateCoin drop while something is locked. The difficulty
    // manager is created before the factory, so the factory can read it when it picks its chance.
    CoinFixture(std::vector<float> probability = {1}, int difficulty = 0) : MissionsWorld(kFrame) {
        world.Create("Difficulty").AddComponent<DifficultyManager>().debugDifficulty = difficulty;
        arrow = &MakeItem(Sub::Arrow, 1);
        bow = &MakeItem(Sub::Bow, 1);
        armor = &MakeItem(Sub::Armor, 1);
        // At 0.9 this is the one item below full progress, so coins can only be meant for it. Two
        // coins of 0.05 or one of 0.1 complete it.
        locked = &MakeItem(Sub::Bow, 0.9f);
        inventory = &MakeInventory({arrow, bow, armor, locked});
        xp = &MakeXp();
        Scene& scene = world.GetScene();
        SceneObject& o = scene.BeginConstruction("CoinFactory");
        factory = &o.AddComponent<CoinFactory>();
        auto& source = o.AddComponent<AudioSource>();
        source.playOnAwake = false;
        source.clip = Assets::Load<AudioClip>("sounds/coin_pickup");
        factory->probability = std::move(probability);
        factory->coinTemplate = Assets::Load<Template>("templates/missions/coin");
        factory->progressPerCoin = 0.05f;
        factory->treshold = 0;
        factory->startAcceleration = 5;
        factory->MagnetAcceleration = 2;
        scene.EndConstruction(o);
        world.Step();
    }
    std::vector<Coin*> Coins() {
        std::vector<Coin*> active;
        for (Coin* c : FindAll<Coin>()) active.push_back(c);
        return active;
    }
    Item *arrow, *bow, *armor, *locked;
    Inventory* inventory;
    Xp* xp;
    CoinFactory* factory;
};

// The difficulty is clamped to the table's indices: 4 takes the last entry, 0.5, and -2 the first,
// 0.3.
TEST(CoinFactory, ChanceByDifficultyClampedToTheTable) {
    const std::vector<float> table{0.3f, 0.5f};
    EXPECT_FLOAT_EQ(CoinFactory::ProbabilityFor(table, 0), 0.3f);
    EXPECT_FLOAT_EQ(CoinFactory::ProbabilityFor(table, 4), 0.5f);
    EXPECT_FLOAT_EQ(CoinFactory::ProbabilityFor(table, -2), 0.3f);
    EXPECT_FLOAT_EQ(CoinFactory::ProbabilityFor({}, 3), 0.0f);  // an empty table: no coins, no index -1
}

TEST(CoinFactory, AtDifficultyFourEveryKillDropsWithTheLastChance) {
    CoinFixture f({0.3f, 0.5f}, 4);
    EXPECT_FLOAT_EQ(f.factory->currentProbability, 0.5f);
    // At a chance of 0.5, 2000 tries give 1000 coins on average with a standard deviation of about
    // 22. The limits of 900 and 1100 lie more than four deviations away, and the first chance of
    // 0.3 would give about 600.
    for (int i = 0; i < 2000; ++i) f.factory->CreateCoin({0, 0, 0});
    const size_t n = f.Coins().size();
    EXPECT_GT(n, 900u);
    EXPECT_LT(n, 1100u);
}

TEST(CoinFactory, NoCoinsWithAnEmptyTableOrNothingLocked) {
    {
        CoinFixture empty(std::vector<float>{});
        empty.factory->CreateCoin({0, 0, 0});
        EXPECT_TRUE(empty.Coins().empty());
    }
    CoinFixture f;
    // Completes the last locked item, so even a certain chance has nothing to drop a coin for.
    f.inventory->AddProgress(f.locked, 1);
    f.factory->CreateCoin({0, 0, 0});
    EXPECT_TRUE(f.Coins().empty());
}

// The coin's x is always 0, z is kept and y is raised to at least 1: (2.5, 0.2, 7) starts at (0,
// 1, 7), while a height of 1.7 stays. No frame runs before the checks, so the velocity is still
// the throw itself, with the length of startAcceleration.
TEST(CoinFactory, ACoinStartsOnThePlayPlaneAtLeastOneUnitUp) {
    CoinFixture f;
    f.factory->CreateCoin({2.5f, 0.2f, 7});
    f.factory->CreateCoin({-1, 1.7f, 3});
    const auto coins = f.Coins();
    ASSERT_EQ(coins.size(), 2u);
    EXPECT_EQ(coins[0]->GetTransform().Position(), Vector3(0, 1, 7));
    EXPECT_EQ(coins[1]->GetTransform().Position(), Vector3(0, 1.7f, 3));
    for (const Coin* c : coins) {
        EXPECT_EQ(c->item, f.locked);
        EXPECT_EQ(c->velocity.x, 0);
        EXPECT_NEAR(glm::length(c->velocity), 5, 1e-4f);
        // For a speed of 5 the upward part must be at least 5 * sin 60°, about 4.33.
        EXPECT_GE(c->velocity.y, 5 * std::sin(glm::radians(60.0f)) - 1e-4f);  // at most 30° off upright
    }
}

// Only the distance along z counts: the archer stands aside and high above the coin's path.
TEST(Coin, DriftsToThePlayerAndIsCollectedByDistanceAlongTheLevelOnly) {
    CoinFixture f;
    f.MakeArcher({3, 5, 10});  // hips at (3, 6, 10)
    f.factory->CreateCoin({0, 0, 0});
    Coin& coin = *f.Coins()[0];
    // Without a throw and already at resting height, the coin moves along z by the pull alone.
    coin.velocity = Vector3(0);
    coin.GetTransform().SetPosition({0, coin.pseudoColliderRadius, 0});
    const size_t playsBefore = AudioSystem::Instance()->Plays().size();
    f.world.Step(100);
    // MagnetAcceleration works as a plain speed here: after one second the coin is at 2, where a
    // true acceleration of 2 would give 1.
    EXPECT_NEAR(coin.GetTransform().Position().z, 2, 1e-3f);  // 2 m/s along z
    EXPECT_NEAR(coin.GetTransform().Position().y, coin.pseudoColliderRadius, 0.01f);  // it rests, jittering
    EXPECT_FALSE(coin.collected);
    while (!coin.collected) {
        f.world.Step();
        ASSERT_LT(FindAll<Coin>().size(), 2u);
    }
    // The coin advances 0.02 per frame, and the 0.03 allows for that last step. The archer is 3 m
    // aside and far above, so a distance in space could not get this small.
    EXPECT_LE(10 - coin.GetTransform().Position().z, coin.pseudoColliderRadius + 0.03f);
    EXPECT_FLOAT_EQ(f.inventory->GetProgress(f.locked), 0.95f);
    EXPECT_EQ(AudioSystem::Instance()->Plays().size(), playsBefore + 1);
    // The audio source sits on the factory's object, so the factory moves to one unit above the
    // coin for the pickup sound.
    EXPECT_EQ(f.factory->GetTransform().Position(), coin.GetTransform().Position() + Vector3(0, 1, 0));
    f.world.Step(60);
    EXPECT_FALSE(coin.Owner().ActiveSelf());  // faded and back in the pool
}

// The first coin fills 0.9 up to 1, and the second must neither push it past 1 nor report the item
// again. Reading the unlocked item clears it, so the second call returns null.
TEST(Coin, TwoCoinsWithTheLastProgressUnlockOnce) {
    CoinFixture f;
    f.factory->progressPerCoin = 0.1f;
    f.MakeArcher({0, 0, 0});
    f.factory->CreateCoin({0, 0, 0});
    f.factory->CreateCoin({0, 0, 0});
    f.world.Step();
    EXPECT_EQ(f.inventory->GetProgress(f.locked), 1.0f);
    EXPECT_EQ(f.inventory->GetRecentlyUnlockedItem(), f.locked);
    EXPECT_EQ(f.inventory->GetRecentlyUnlockedItem(), nullptr);
}

// The archer is out of reach and the pull is switched off, so nothing but the landing changes the
// z speed.
TEST(Coin, LandsWithHalfItsFallAndLosesItsThrow) {
    CoinFixture f;
    f.MakeArcher({0, 0, 100});
    f.factory->MagnetAcceleration = 0;
    f.factory->CreateCoin({0, 0, 0});
    Coin& coin = *f.Coins()[0];
    coin.velocity = {0, 0, 3};
    // The exact comparison with 3 ends the loop on the landing frame; the limit of 200 steps is
    // two seconds. In that frame the coin already moves upwards again and sits exactly at its
    // radius.
    for (int i = 0; i < 200 && coin.velocity.z == 3; ++i) f.world.Step();
    EXPECT_LT(coin.velocity.z, 0.01f);
    EXPECT_GT(coin.velocity.y, 0);
    EXPECT_FLOAT_EQ(coin.GetTransform().Position().y, coin.pseudoColliderRadius);
}

// A fade computed as time divided by fadingTime would be 0/0 here. Three frames are enough to
// collect the coin, end the fade and return it to the pool.
TEST(Coin, AZeroFadeEndsAtOnceWithoutNaN) {
    CoinFixture f;
    f.MakeArcher({0, 0, 0});
    f.factory->CreateCoin({0, 0, 0});
    Coin& coin = *f.Coins()[0];
    coin.fadingTime = 0;
    f.world.Step(3);
    EXPECT_FALSE(coin.Owner().ActiveSelf());
    for (const auto& r : coin.spriteRenderers) EXPECT_FALSE(std::isnan(r->color.a));
}

}  // namespace
}  // namespace bf::test
