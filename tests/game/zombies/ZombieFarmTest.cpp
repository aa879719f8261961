#include "game/zombies/ZombieFarm.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "ZombieWorld.h"
#include "engine/data/Template.h"
#include "engine/platform/SettingsStore.h"
#include "game/core/PoolManager.h"
#include "game/missions/GoalKills.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestView.h"
#include "game/player/Player.h"
#include "game/ui/EndScreen.h"
#include "game/zombies/DifficultyManager.h"
#include "game/zombies/ZombieLibrary.h"

namespace bf {
namespace {

// A farm with one spawn point 20 m ahead of the player, libraries of bare kinds built in code,
// and frames of an exact binary length so that spawn times land on frames.
struct Farm {
    explicit Farm(int difficulty = 0, float frameTime = 0.125f) : world(Options(frameTime)) {
        world.Create("Difficulty").AddComponent<DifficultyManager>().debugDifficulty = difficulty;
        world.Create("Player").AddComponent<Player>();
        point = &world.Create("Spawn Point");
        point->GetTransform().SetPosition({0, 0, 20});
    }
    static test::World::Options Options(float frameTime) {
        test::World::Options o = test::GameOptions();
        o.frameTime = frameTime;
        return o;
    }
    // lameSpeed 0: the Enemy's own.
    const Template* Kind(const std::string& name, bool prewarm = true, float lameSpeed = 0) {
        nlohmann::json root = {{"name", name}};
        if (!prewarm) root["components"] = {{{"type", "Enemy"}, {"CanSpawnInPrewarmPhase", false}}};
        if (lameSpeed > 0) root["components"] = {{{"type", "Enemy"}, {"lameSpeed", lameSpeed}}};
        kinds.push_back(std::make_unique<Template>(name, name + ".template.json", root));
        return kinds.back().get();
    }
    ZombieLibrary* Library(std::vector<const Template*> zombies) {
        libraries.push_back(std::make_unique<ZombieLibrary>());
        libraries.back()->zombieTemplates = std::move(zombies);
        return libraries.back().get();
    }
    // A farm of one library holding `kind` (a fresh one when null).
    ZombieFarm& Make(Vector3 spawn, Vector4 waves = {}, ZombieFarm::WaveMode mode = ZombieFarm::WaveMode::SimpleRandom,
                     const Template* kind = nullptr) {
        if (!kind) kind = Kind("walker");
        if (libraries.empty()) Library({kind});
        SceneObject& o = world.Create("Farm");
        farm = &o.AddComponent<ZombieFarm>();
        for (auto& l : libraries) farm->zombieLibraries.push_back(l.get());
        farm->spawnPoints = {&point->GetTransform()};
        farm->spawnParametersPerDifficulty = {spawn};
        farm->waveParametersPerDifficulty = {waves};
        farm->waveMode = mode;
        return *farm;
    }
    size_t Instances(const Template* kind) const {
        const auto* list = PoolManager::Instance() ? PoolManager::Instance()->InstancesOf(kind) : nullptr;
        return list ? list->size() : 0;
    }
    size_t SparesOf(const Template* kind) const {
        for (const PoolManager::Spare& s : farm->Spares())
            if (s.prototype == kind) return s.count;
        return 0;
    }
    std::vector<SceneObject*> Spawned(const Template* kind) const {
        std::vector<SceneObject*> out;
        if (const auto* list = PoolManager::Instance() ? PoolManager::Instance()->InstancesOf(kind) : nullptr)
            for (const auto& r : *list)
                if (r && r->ActiveSelf()) out.push_back(r.Get());
        return out;
    }

    test::World world;
    SceneObject* point = nullptr;
    ZombieFarm* farm = nullptr;
    std::vector<std::unique_ptr<Template>> kinds;
    std::vector<std::unique_ptr<ZombieLibrary>> libraries;
};

TEST(ZombieFarm, TheLibraryOfTheDifficultyIsTheLastOnePastTheEnd) {
    for (auto [difficulty, expected] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{5, 2}}) {
        SCOPED_TRACE(difficulty);
        Farm f(difficulty);
        f.Library({f.Kind("a")});
        f.Library({f.Kind("b")});
        f.Library({f.Kind("c")});
        ZombieFarm& farm = f.Make({1, 0, 0});
        f.world.Step();
        EXPECT_EQ(farm.currentLibrary, f.libraries[static_cast<size_t>(expected)].get());
    }
}

// A quest chosen on the map sets the difficulty by how often it was completed; the scene's
// value counts only while no quest is chosen.
TEST(ZombieFarm, TheChosenQuestsStoredDifficultyPicksTheLibrary) {
    Quest quest;
    quest.assetName = "test_quest";
    for (auto [stored, expected] : {std::pair{-1, 1}, std::pair{0, 0}, std::pair{2, 2}, std::pair{9, 2}}) {
        SCOPED_TRACE(stored);
        Farm f(1);
        if (stored >= 0) {
            SettingsStore::SetInt(quest.DifficultyKey(), stored);
            QuestView::currentQuest = &quest;
        }
        f.Library({f.Kind("a")});
        f.Library({f.Kind("b")});
        f.Library({f.Kind("c")});
        ZombieFarm& farm = f.Make({1, 0, 0});
        f.world.Step();
        QuestView::currentQuest = nullptr;
        EXPECT_EQ(farm.currentLibrary, f.libraries[static_cast<size_t>(expected)].get());
    }
}

TEST(ZombieFarm, TheFirstTickMayComeEarlierThenEverySecond) {
    Farm f;
    const Template* walker = f.Kind("walker");
    f.Make({0.5f, 7, 0}, {}, ZombieFarm::WaveMode::SimpleRandom, walker);
    std::vector<int> counts;
    for (int frame = 1; frame <= 24; ++frame) {  // 3 s
        f.world.Step();
        counts.push_back(static_cast<int>(f.Spawned(walker).size()));
    }
    EXPECT_EQ(counts[2], 0);   // 0.375 s
    EXPECT_EQ(counts[3], 1);   // 0.5 s
    EXPECT_EQ(counts[10], 1);  // 1.375 s
    EXPECT_EQ(counts[11], 2);  // 1.5 s
    EXPECT_EQ(counts[19], 3);  // 2.5 s
    EXPECT_EQ(f.farm->currentSpawnStep, 1);
    EXPECT_EQ(f.farm->delta, 7);
}

TEST(ZombieFarm, WavesGrowAndTheirPausesShrink) {
    Farm f;
    ZombieFarm& farm = f.Make({1, 0, 0}, {3, 2, 2, 0.5f}, ZombieFarm::WaveMode::Waves);
    f.world.Step();
    farm.SetEnabled(false);
    std::string ticks;
    for (int i = 0; i < 24; ++i) ticks += farm.SpawnTick() ? 'Z' : '.';
    // 3 zombies and 4 pause ticks, 5 and 3, 7 and 2.
    EXPECT_EQ(ticks, "ZZZ....ZZZZZ...ZZZZZZZ..");
    EXPECT_EQ(farm.currentWave, 3);
    EXPECT_EQ(farm.currentZombiesPerWave, 9);
}

TEST(ZombieFarm, WaveSizesRoundHalfToEven) {
    for (auto [x, size] : {std::pair{2.4f, 2}, std::pair{2.6f, 3}, std::pair{2.5f, 2}, std::pair{3.5f, 4}}) {
        SCOPED_TRACE(x);
        Farm f;
        ZombieFarm& farm = f.Make({1, 0, 0}, {x, 0, 1, 0}, ZombieFarm::WaveMode::Waves);
        f.world.Step();
        EXPECT_EQ(farm.currentZombiesPerWave, size);
    }
}

TEST(ZombieFarm, PrewarmPlacesTheZombiesThatWouldHaveWalked) {
    Farm f;
    const Template* walker = f.Kind("walker");
    f.Make({2, 0, 10}, {}, ZombieFarm::WaveMode::SimpleRandom, walker);
    f.world.Step();
    const std::vector<SceneObject*> zombies = f.Spawned(walker);
    ASSERT_EQ(zombies.size(), 5u);
    // Spawned at 2, 4, 6 and 8 s, walked 8, 6, 4 and 2 s at half a metre per second; the first
    // spawn of play follows in the first frame.
    const float expected[] = {16, 17, 18, 19, 20};
    for (size_t i = 0; i < zombies.size(); ++i) EXPECT_NEAR(zombies[i]->GetTransform().Position().z, expected[i], 1e-4f);
}

TEST(ZombieFarm, PrewarmWithoutAnAllowedKindPlacesNothingAndSaysWhy) {
    Farm f;
    const Template* runner = f.Kind("runner", false);
    EXPECT_FALSE(ZombieLibrary::CanSpawnInPrewarmPhase(*runner));
    // 9 s: four positions collected, and the first spawn of play is a second away.
    f.Make({2, 0, 9}, {}, ZombieFarm::WaveMode::SimpleRandom, runner);
    f.world.Step();
    EXPECT_EQ(f.Spawned(runner).size(), 0u);
    int warnings = 0;
    for (const LogRecord& r : f.world.Log().Records()) warnings += r.level == LogLevel::Warning ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(f.world.Log().Contains("may spawn before the start"));
}

TEST(ZombieFarm, MissingTablesReadAsZero) {
    Farm f;
    const Template* walker = f.Kind("walker");
    ZombieFarm& farm = f.Make({}, {}, ZombieFarm::WaveMode::SimpleRandom, walker);
    farm.spawnParametersPerDifficulty.clear();
    farm.waveParametersPerDifficulty.clear();
    f.world.Step();
    // A zero step: the first tick at once, then every second; no prewarm.
    EXPECT_EQ(f.Spawned(walker).size(), 1u);
    f.world.StepSeconds(1.0);
    EXPECT_EQ(f.Spawned(walker).size(), 2u);
}

// The farm has made, before play needs them, as many of each kind as can be out at once: with one
// kind, one for every spawn tick of its slowest crossing from the farthest point, and the corpses.
TEST(ZombieFarm, MakesItsSparesAFewAFrameAndPlayTakesThemFirst) {
    Farm f;
    const Template* walker = f.Kind("walker");
    f.Make({2, 0, 0}, {}, ZombieFarm::WaveMode::SimpleRandom, walker);
    size_t made = 0;
    for (int frame = 0; frame < 8; ++frame) {
        f.world.Step();
        EXPECT_LE(f.Instances(walker) - made, static_cast<size_t>(ZombieFarm::sparesPerFrame)) << frame;
        made = f.Instances(walker);
    }
    // 20 m at an Enemy's 0.7 m/s take 29 s: 15 ticks of 2 s; and two corpses lying.
    EXPECT_EQ(f.SparesOf(walker), 17u);
    EXPECT_EQ(made, 17u);
    EXPECT_TRUE(f.Spawned(walker).empty());  // 1 s in: spares only, all back in the pool
    // A minute of spawns, each zombie struck down a few seconds after it came: no new one made.
    for (int frame = 0; frame < 480; ++frame) {
        f.world.Step();
        if (frame % 24 == 0)
            for (SceneObject* z : f.Spawned(walker)) PoolManager::Erase(z);
    }
    EXPECT_EQ(f.Instances(walker), 17u);
    EXPECT_EQ(f.world.Log().Errors(), std::vector<std::string>{});
}

// Each kind gets its share of the crowd with room for bad luck: more for one listed twice, for a
// slower walker, a farther spawn point or a shorter step; never more than the whole crossing.
TEST(ZombieFarm, SparesFollowTheShareTheCrossingAndTheSpawnRate) {
    struct Case {
        const char* what;
        float step, distance, slowSpeed;
    };
    const Case base{"base", 2, 20, 0.7f};
    auto spares = [](const Case& c) {
        Farm f;
        const Template* once = f.Kind("once", true, 0.7f);
        const Template* twice = f.Kind("twice", true, c.slowSpeed);
        f.Library({once, twice, twice});
        f.point->GetTransform().SetPosition({0, 0, c.distance});
        f.Make({c.step, 0, 0});
        f.world.Step();
        return std::pair{f.SparesOf(once), f.SparesOf(twice)};
    };
    const auto [once, twice] = spares(base);
    EXPECT_GT(twice, once);
    // 15 ticks: a third of them is 5, two thirds 10; all of them and the corpses is 17.
    EXPECT_GT(once, 5u + 2u);
    EXPECT_GT(twice, 10u + 2u);
    EXPECT_LE(twice, 17u);
    for (const Case& c : {Case{"slower", 2, 20, 0.35f}, Case{"farther", 2, 40, 0.7f}, Case{"shorter step", 1, 20, 0.7f}}) {
        SCOPED_TRACE(c.what);
        const auto [o, t] = spares(c);
        EXPECT_GT(t, twice);
        if (c.slowSpeed == base.slowSpeed) {
            EXPECT_GT(o, once);
        }
    }
}

// Zombies on the generated rig around a target, and a resurrection.
struct Revive {
    test::World world{test::GameOptions()};
    EndScreen* end = nullptr;
    const Template* blood = Assets::Load<Template>("@templates/sandbox/spark");
    Revive() {
        SceneObject& mission = world.Create("mission");
        end = &mission.AddComponent<EndScreen>();
        mission.AddComponent<GoalKills>();
        test::BuildGround(world);
        test::BuildTarget(world);
        SceneObject& farmObject = world.Create("Farm");
        auto& farm = farmObject.AddComponent<ZombieFarm>();
        lib.zombieTemplates = {blood};
        farm.zombieLibraries = {&lib};
        farm.spawnPoints = {&world.Create("far away").GetTransform()};
        farm.spawnParametersPerDifficulty = {{1000, 0, 0}};  // no spawn during the test
    }
    Enemy& Zombie(float z, bool standable = false) {
        Enemy& e = test::BuildZombie(world, {.standableAndRunable = standable, .position = {0, 0, z}});
        e.bloodParticle = blood;
        return e;
    }
    size_t Bloods() const {
        const auto* list = PoolManager::Instance() ? PoolManager::Instance()->InstancesOf(blood) : nullptr;
        size_t active = 0;
        if (list)
            for (const auto& r : *list) active += r && r->ActiveSelf() ? 1 : 0;
        return active;
    }
    ZombieLibrary lib;
};

TEST(ZombieFarm, ResurrectionClearsTheLivingAroundThePlayerAndLeavesCorpsesAlone) {
    Revive r;
    Enemy& corpse = r.Zombie(3);
    Enemy& knockedDown = r.Zombie(4, true);
    Enemy& living = r.Zombie(6);
    Enemy& farAway = r.Zombie(25);
    r.world.Step();
    corpse.AddDamage(corpse.headCollider.Get());
    knockedDown.AddDamage(knockedDown.headCollider.Get());
    ASSERT_EQ(corpse.CurrentPhase(), EnemyPhase::Dead);
    ASSERT_EQ(knockedDown.CurrentPhase(), EnemyPhase::Second);
    ASSERT_EQ(Enemy::deadZombies.size(), 1u);
    const size_t bloods = r.Bloods();
    const int kills = r.end->killCount;

    r.end->Resurrected.Invoke();
    EXPECT_EQ(knockedDown.CurrentPhase(), EnemyPhase::Dead);
    EXPECT_EQ(living.CurrentPhase(), EnemyPhase::Dead);
    EXPECT_TRUE(farAway.IsAlive());
    EXPECT_EQ(farAway.CurrentPhase(), EnemyPhase::First);
    EXPECT_EQ(r.Bloods(), bloods + 2);  // the corpse does not bleed again
    EXPECT_EQ(r.end->killCount, kills);  // nothing counts as a kill
    std::set<const Enemy*> queued;
    for (const Ref<Enemy>& e : Enemy::deadZombies) {
        EXPECT_TRUE(queued.insert(e.Get()).second) << "a zombie is queued twice";
        if (e) {
            EXPECT_EQ(e->CurrentPhase(), EnemyPhase::Dead);
        }
    }
    // The oldest corpse made room; the living zombie far away stays through later deaths.
    EXPECT_TRUE(corpse.Owner().IsDestroyRequested() || !corpse.Owner().ActiveSelf());
    Enemy& next = r.Zombie(8);
    r.world.Step();
    next.AddDamage(next.headCollider.Get());
    r.world.Step();
    EXPECT_TRUE(farAway.Owner().ActiveSelf());
    EXPECT_FALSE(farAway.Owner().IsDestroyRequested());
    EXPECT_TRUE(farAway.IsAlive());
}

}  // namespace
}  // namespace bf
