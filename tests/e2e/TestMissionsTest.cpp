// The test missions played headless by a scripted player through injected touches: each one is
// won by playing it and lost by standing still; completion and failure each come once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <map>
#include <string>
#include <vector>

#include "RangeDriver.h"
#include "World.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/Assets.h"
#include "engine/data/Template.h"
#include "engine/physics/Collider.h"
#include "game/GameTypes.h"
#include "game/bot/MissionPlayer.h"
#include "game/core/PoolManager.h"
#include "game/missions/GoalBase.h"
#include "game/missions/GoalZone.h"
#include "game/missions/NPC.h"
#include "game/player/Player.h"
#include "game/ui/EndScreen.h"
#include "game/zombies/DifficultyManager.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ZombieFarm.h"
#include "game/zombies/ZombieLibrary.h"

namespace bf {
namespace {

struct Mission {
    explicit Mission(const std::string& scene, uint32_t seed = 7, bool touch = false) : world(Options(scene, seed, touch)) {
        goal = GoalBase::Instance.Get();
        if (!goal) return;
        goal->MissionCompleted.Subscribe(&goal->Owner(), [this] { ++completed; });
        goal->MissionFailed.Subscribe(&goal->Owner(), [this] { ++failed; });
    }
    static test::World::Options Options(const std::string& scene, uint32_t seed, bool touch) {
        test::World::Options o;
        o.touch = touch;  // the mouse stands in for a finger
        o.installSystems = true;
        o.registerTypes = &RegisterGameTypes;
        o.loadScene = scene;
        o.seed = seed;
        o.frameTime = 1.0f / 30.0f;
        return o;
    }
    bool Over() const { return goal && (goal->IsComplete() || goal->IsFailed); }

    test::World world;
    GoalBase* goal = nullptr;
    int completed = 0;
    int failed = 0;
};

std::vector<NPC*> Survivors(test::World& world) {
    std::vector<NPC*> out;
    world.GetScene().FindAll(out);
    return out;
}

// Plays up to `seconds` of game time, stopping once the goal is over.
void Play(Mission& m, MissionPlayer& player, double seconds) {
    const int frames = static_cast<int>(std::lround(seconds / m.world.FrameTime()));
    for (int i = 0; i < frames && !m.Over(); ++i) {
        player.Tick(m.world.FrameTime());
        m.world.Step();
    }
}

void ExpectWon(Mission& m) {
    EXPECT_TRUE(m.goal->IsComplete());
    EXPECT_FALSE(m.goal->IsFailed);
    m.world.StepSeconds(5);  // the curtain covers the screen, then the reward and the statistics
    EXPECT_EQ(m.completed, 1);
    EXPECT_EQ(m.failed, 0);
    EXPECT_EQ(EndScreen::Instance->StatsShownCount(), 1);
    EXPECT_EQ(m.world.Log().Errors(), std::vector<std::string>{});
}

class TestMission : public ::testing::TestWithParam<const char*> {};

TEST_P(TestMission, IsWonByPlayingIt) {
    Mission m(GetParam());
    ASSERT_TRUE(m.goal);
    MissionPlayer player(3);
    Play(m, player, 200);
    EXPECT_GE(player.Shots(), 1);
    for (NPC* npc : Survivors(m.world)) EXPECT_TRUE(npc->Reached());
    ExpectWon(m);
}

TEST_P(TestMission, IsLostStandingStill) {
    Mission m(GetParam());
    ASSERT_TRUE(m.goal);
    MissionPlayer player(3);
    player.SetDie(true);
    Play(m, player, 240);
    EXPECT_TRUE(m.goal->IsFailed);
    m.world.StepSeconds(5);  // more strikes, more deaths: nothing fails twice
    EXPECT_EQ(m.failed, 1);
    EXPECT_EQ(m.completed, 0);
    EXPECT_FALSE(m.goal->IsComplete());
    EXPECT_EQ(m.world.Log().Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Missions, TestMission, ::testing::Values("TestKills", "TestZone", "TestEscort"),
                         [](const auto& info) { return std::string(info.param); });
// The game's eight missions at difficulty 0, as a new player meets them.
INSTANTIATE_TEST_SUITE_P(GameMissions, TestMission,
                         ::testing::Values("OldFarm", "Crossroads", "RefugeeRoad", "Graveyard", "OldMill", "BlackMarsh",
                                           "Monastery", "Citadel"),
                         [](const auto& info) { return std::string(info.param); });

// On a desktop: the keys (or the mouse as a thumb) walk the archer into the zone, whose bar
// starts to fill, and the mouse draws and shoots a zombie.
class TestZoneOnADesktop : public ::testing::TestWithParam<test::Controls> {};

TEST_P(TestZoneOnADesktop, WalksIntoTheZoneAndShoots) {
    Mission m("TestZone", 7, GetParam() == test::Controls::EmulatedFinger);
    ASSERT_TRUE(m.goal);
    m.world.Step(90);  // the curtain has opened
    test::RangeDriver driver(m.world, GetParam());
    driver.Walk(1, 3.2f);
    const GoalZone* zone = FindFirst<GoalZone>();
    ASSERT_TRUE(zone);
    EXPECT_TRUE(zone->PlayerInside());
    m.world.StepSeconds(1);
    EXPECT_GT(m.goal->CurrentValue(), 0.5f);

    Enemy* nearest = nullptr;
    for (Enemy* e : FindAll<Enemy>())
        if (e->IsAlive() && (!nearest || e->position().z < nearest->position().z)) nearest = e;
    ASSERT_TRUE(nearest);
    const int health = nearest->CurrentHealth();
    const Vector3 from = nearest->position();
    m.world.StepSeconds(0.5);
    const Vector3 velocity = (nearest->position() - from) / 0.5f;
    driver.ShootAt([&] { return nearest->headCollider->Bounds().center; }, velocity, 30);
    m.world.StepSeconds(1.5);
    EXPECT_LT(nearest->CurrentHealth(), health);
    EXPECT_EQ(m.world.Log().Errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Missions, TestZoneOnADesktop,
                         ::testing::Values(test::Controls::MouseAndKeys, test::Controls::EmulatedFinger),
                         [](const auto& info) {
                             return std::string(info.param == test::Controls::MouseAndKeys ? "MouseAndKeys" : "MouseAsFinger");
                         });

TEST(TestMissions, TheArcherSoundsHisSteps) {
    Mission m("TestZone");
    MissionPlayer player(1);
    Play(m, player, 8);  // walks to the zone
    int steps = 0;
    for (const auto& p : AudioSystem::Instance()->Plays()) steps += p.ClipName().starts_with("footstep") ? 1 : 0;
    EXPECT_GE(steps, 4);
    EXPECT_FALSE(m.world.Log().Contains("has no receiver"));
}

TEST(TestMissions, EscortHasThreeSurvivors) {
    Mission m("TestEscort");
    EXPECT_EQ(Survivors(m.world).size(), 3u);
}

// The long run: waves at the highest difficulty, with a hand that strikes down every zombie
// that comes within 7 m of the archer (a head shot; a helmeted one is removed by script), so
// that the crowd stays as large as the waves make it.
struct Crowd {
    size_t active = 0;   // zombies out of the pool, corpses included
    size_t zombies = 0;  // zombies the pool has made
};

// Zombies out and made; and the most instances of every pooled template out at once so far.
Crowd Count(const std::set<const Template*>& kinds, std::map<const void*, size_t>* peaks) {
    Crowd c;
    for (const auto& [key, list] : PoolManager::Instance()->Pools()) {
        size_t active = 0;
        for (const auto& r : list) active += r && r->ActiveSelf() ? 1 : 0;
        if (peaks) (*peaks)[key] = std::max((*peaks)[key], active);
        if (!kinds.count(static_cast<const Template*>(key))) continue;
        c.active += active;
        c.zombies += list.size();
    }
    return c;
}

TEST(TestMissions, WavesAtTheHighestDifficultyLevelOff) {
    const char* env = std::getenv("BF_LONG_RUN_SECONDS");
    const double seconds = std::max(env ? std::atof(env) : 240.0, 180.0);
    Mission m("TestKills", 11);
    ASSERT_TRUE(m.goal);
    DifficultyManager::instance->debugDifficulty = 4;
    ZombieFarm* farm = FindFirst<ZombieFarm>();
    ASSERT_TRUE(farm && farm->waveMode == ZombieFarm::WaveMode::Waves);
    std::set<const Template*> kinds;
    for (const ZombieLibrary* library : farm->zombieLibraries)
        kinds.insert(library->zombieTemplates.begin(), library->zombieTemplates.end());

    const int frames = static_cast<int>(seconds * 30);
    const int settled = 60 * 30, early = 120 * 30, five = 300 * 30;  // frames: the crowd has built up by the fifth wave
    std::map<const void*, size_t> peaks;
    size_t earlyPeak = 0, latePeak = 0, zombiesAtTwoMinutes = 0, pooledAtTwoMinutes = 0, pooledAtFive = 0;
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(frames));
    std::vector<Enemy*> zombies;
    for (int i = 0; i < frames; ++i) {
        const float archer = Player::HipsPosition().z;
        zombies.clear();
        m.world.GetScene().FindAll(zombies);
        for (Enemy* e : zombies) {
            if (!e->IsAlive() || e->CurrentPhase() == EnemyPhase::Dead || std::fabs(e->position().z - archer) > 7) continue;
            if (!e->AddDamage(e->headCollider.Get(), Vector3(0))) e->Kill();
        }
        const auto before = std::chrono::steady_clock::now();
        m.world.Step();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
        const Crowd c = Count(kinds, &peaks);
        if (i >= settled && i < early) earlyPeak = std::max(earlyPeak, c.active);
        if (i >= early) latePeak = std::max(latePeak, c.active);
        if (i == early) {
            zombiesAtTwoMinutes = c.zombies;
            pooledAtTwoMinutes = PoolManager::Instance()->InstanceCount();
        }
        if (i == five) pooledAtFive = PoolManager::Instance()->InstanceCount();
    }
    const Crowd end = Count(kinds, nullptr);
    const size_t pooled = PoolManager::Instance()->InstanceCount();
    double total = 0;
    for (double ms : frameMs) total += ms;
    std::sort(frameMs.begin(), frameMs.end());
    std::printf("long run: %.0f s of game time in %d frames: %.2f ms per frame on average, p99 %.2f ms, worst %.1f ms; "
                "%d waves; most zombies out at once %zu (1-2 min) and %zu (after); zombies made %zu at 2 min, %zu at "
                "the end; everything pooled %zu at 2 min, %zu at 5 min, %zu at the end:",
                seconds, frames, total / frames, frameMs[frameMs.size() * 99 / 100], frameMs.back(), farm->currentWave,
                earlyPeak, latePeak, zombiesAtTwoMinutes, end.zombies, pooledAtTwoMinutes, pooledAtFive, pooled);
    for (const auto& [key, list] : PoolManager::Instance()->Pools())
        if (!list.empty() && list.front()) std::printf(" %s %zu (%zu out at most)", list.front()->Name().c_str(), list.size(), peaks[key]);
    std::printf("\n");

    EXPECT_GE(farm->currentWave, 8);
    EXPECT_EQ(m.failed, 0);
    // The crowd stops growing once the waves run into each other...
    EXPECT_LE(latePeak, earlyPeak + 3);
    // ...and so does the pool: nothing, zombie or effect, is made after the first waves.
    EXPECT_EQ(pooled, pooledAtTwoMinutes);
    // Each kind holds the spares made under the opening curtain and not one more: the crowd
    // never outgrew them.
    for (const PoolManager::Spare& spare : farm->Spares()) {
        const auto* list = PoolManager::Instance()->InstancesOf(spare.prototype);
        EXPECT_EQ(list ? list->size() : 0u, spare.count) << spare.prototype->Name() << ", most out at once " << peaks[spare.prototype];
    }
    EXPECT_EQ(m.world.Log().Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bf
