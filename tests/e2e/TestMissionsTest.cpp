// The test missions played headless by a scripted player through injected touches: each one is
// won by playing it and lost by standing still; completion and failure each come once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "MissionBot.h"
#include "World.h"
#include "engine/data/Assets.h"
#include "engine/data/Template.h"
#include "game/GameTypes.h"
#include "game/core/PoolManager.h"
#include "game/missions/GoalBase.h"
#include "game/missions/NPC.h"
#include "game/ui/EndScreen.h"
#include "game/zombies/DifficultyManager.h"
#include "game/zombies/ZombieFarm.h"
#include "game/zombies/ZombieLibrary.h"

namespace bf {
namespace {

struct Mission {
    explicit Mission(const std::string& scene, uint32_t seed = 7) : world(Options(scene, seed)) {
        goal = GoalBase::Instance.Get();
        if (!goal) return;
        goal->MissionCompleted.Subscribe(&goal->Owner(), [this] { ++completed; });
        goal->MissionFailed.Subscribe(&goal->Owner(), [this] { ++failed; });
    }
    static test::World::Options Options(const std::string& scene, uint32_t seed) {
        test::World::Options o;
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

void ExpectWon(Mission& m, test::MissionBot& bot) {
    EXPECT_TRUE(m.goal->IsComplete());
    EXPECT_FALSE(m.goal->IsFailed);
    bot.shoot = false;
    bot.walkTo.reset();
    bot.Play(3);  // the curtain covers the screen, then the reward
    EXPECT_EQ(m.completed, 1);
    EXPECT_EQ(m.failed, 0);
    EXPECT_EQ(EndScreen::Instance->rewardsShown, 1);
    EXPECT_EQ(m.world.Log().Errors(), std::vector<std::string>{});
}

void ExpectLostStandingStill(const std::string& scene) {
    Mission m(scene);
    ASSERT_TRUE(m.goal);
    test::MissionBot bot(m.world);
    bot.shoot = false;
    bot.Play(240, [&] { return m.Over(); });
    EXPECT_TRUE(m.goal->IsFailed);
    bot.Play(5);  // more strikes, more deaths: nothing fails twice
    EXPECT_EQ(m.failed, 1);
    EXPECT_EQ(m.completed, 0);
    EXPECT_FALSE(m.goal->IsComplete());
    EXPECT_EQ(m.world.Log().Errors(), std::vector<std::string>{});
}

TEST(TestMissions, KillsIsWonByShooting) {
    Mission m("TestKills");
    ASSERT_TRUE(m.goal);
    test::MissionBot bot(m.world);
    bot.Play(150, [&] { return m.Over(); });
    EXPECT_GE(bot.shots, 10);
    ExpectWon(m, bot);
}

TEST(TestMissions, ZoneIsWonByWalkingInAndStaying) {
    Mission m("TestZone");
    ASSERT_TRUE(m.goal);
    test::MissionBot bot(m.world);
    bot.walkTo = -1;  // the middle of the band
    bot.Play(150, [&] { return m.Over(); });
    ExpectWon(m, bot);
}

TEST(TestMissions, EscortIsWonByWalkingWithTheSurvivors) {
    Mission m("TestEscort");
    ASSERT_TRUE(m.goal);
    ASSERT_EQ(Survivors(m.world).size(), 3u);
    test::MissionBot bot(m.world);
    const int frames = 200 * 30;
    for (int i = 0; i < frames && !m.Over(); ++i) {
        // A step behind the last survivor of the row, ahead of nobody.
        float last = 1000;
        for (NPC* npc : Survivors(m.world)) last = std::min(last, npc->GetTransform().Position().z);
        bot.walkTo = std::min(last - 1.5f, 9.0f);
        bot.Frame();
        m.world.Step();
    }
    for (NPC* npc : Survivors(m.world)) EXPECT_TRUE(npc->Reached());
    ExpectWon(m, bot);
}

TEST(TestMissions, KillsIsLostStandingStill) { ExpectLostStandingStill("TestKills"); }
TEST(TestMissions, ZoneIsLostStandingStill) { ExpectLostStandingStill("TestZone"); }
TEST(TestMissions, EscortIsLostStandingStill) { ExpectLostStandingStill("TestEscort"); }

// Every zombie that comes within reach of the archer falls to a shot in the head (armoured
// heads are removed by script), so the pool can only grow while the crowd does.
std::set<const Template*> Kinds(const ZombieFarm& farm) {
    std::set<const Template*> kinds;
    for (const ZombieLibrary* library : farm.zombieLibraries)
        kinds.insert(library->zombieTemplates.begin(), library->zombieTemplates.end());
    return kinds;
}

size_t PooledZombies(const ZombieFarm& farm) {
    size_t n = 0;
    for (const Template* kind : Kinds(farm))
        if (const auto* list = PoolManager::Instance()->InstancesOf(kind)) n += list->size();
    return n;
}

TEST(TestMissions, WavesAtTheHighestDifficultyLevelOff) {
    const char* env = std::getenv("BF_LONG_RUN_SECONDS");
    const double seconds = env ? std::atof(env) : 150.0;
    Mission m("TestKills", 11);
    ASSERT_TRUE(m.goal);
    DifficultyManager::instance->debugDifficulty = 4;
    ZombieFarm* farm = FindFirst<ZombieFarm>();
    ASSERT_TRUE(farm && farm->waveMode == ZombieFarm::WaveMode::Waves);
    const int frames = static_cast<int>(seconds * 30);
    std::vector<size_t> pooled;  // at every tenth of the run
    double worstFrameMs = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        const float archer = Player::HipsPosition().z;
        std::vector<Enemy*> zombies;
        m.world.GetScene().FindAll(zombies);
        for (Enemy* e : zombies) {
            if (!e->IsAlive() || e->CurrentPhase() == EnemyPhase::Dead || std::fabs(e->position().z - archer) > 7) continue;
            if (!e->AddDamage(e->headCollider.Get(), Vector3(0))) e->Kill();
        }
        const auto before = std::chrono::steady_clock::now();
        m.world.Step();
        worstFrameMs = std::max(worstFrameMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
        if ((i + 1) % (frames / 10) == 0) pooled.push_back(PooledZombies(*farm));
    }
    const double totalMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("long run: %.0f s of game time, %d frames, %.2f ms per frame on average, worst %.1f ms; zombies pooled:",
                seconds, frames, totalMs / frames, worstFrameMs);
    for (size_t n : pooled) std::printf(" %zu", n);
    size_t active = 0, alive = 0;
    for (const Template* kind : Kinds(*farm))
        if (const auto* list = PoolManager::Instance()->InstancesOf(kind))
            for (const auto& r : *list)
                    if (r && r->ActiveSelf()) {
                        ++active;
                        if (Enemy* e = r->GetComponent<Enemy>(); e && e->CurrentPhase() != EnemyPhase::Dead) ++alive;
                    }
    std::printf("; waves %d; active %zu, not dead %zu, corpses queued %zu\n", farm->currentWave, active, alive,
                Enemy::deadZombies.size());
    ASSERT_EQ(pooled.size(), 10u);
    EXPECT_GE(farm->currentWave, 3);
    EXPECT_EQ(m.failed, 0);
    // After the first waves the pool stops growing: corpses and their slots are reused.
    EXPECT_LE(pooled[9], pooled[4] + 2);
    EXPECT_EQ(m.world.Log().Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bf
