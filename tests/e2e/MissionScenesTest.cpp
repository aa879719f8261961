// The eight missions of the game: each scene loads clean on its level with what a mission needs
// (goal, zombie farm with a library for every difficulty, player spawner, end screen, curtain),
// the quests point at them in the order a first session unlocks them, and between them they
// cover every goal and every zombie kind, the one that no arrow stops only past difficulty 0.
#include <gtest/gtest.h>

#include <set>

#include "World.h"
#include "engine/data/Assets.h"
#include "engine/data/Template.h"
#include "game/GameTypes.h"
#include "game/missions/GoalBase.h"
#include "game/missions/NPC.h"
#include "game/missions/PlayerSpawner.h"
#include "game/missions/Quest.h"
#include "game/missions/QuestView.h"
#include "game/player/Player.h"
#include "game/ui/Curtain.h"
#include "game/ui/EndScreen.h"
#include "game/zombies/Enemy.h"
#include "game/zombies/ZombieFarm.h"
#include "game/zombies/ZombieLibrary.h"

namespace bf::test {
namespace {

struct Mission {
    const char* quest;  // the quest's data asset, in the menu's marker order
    const char* scene;
    GoalType goal;
    int minLevel;
};

constexpr Mission kMissions[] = {
    {"old_farm", "OldFarm", GoalType::Kills, 1},           {"crossroads", "Crossroads", GoalType::StayAtPosition, 1},
    {"refugee_road", "RefugeeRoad", GoalType::Escort, 2},  {"graveyard", "Graveyard", GoalType::StayAtPosition, 2},
    {"old_mill", "OldMill", GoalType::Kills, 3},           {"black_marsh", "BlackMarsh", GoalType::Escort, 3},
    {"monastery", "Monastery", GoalType::StayAtPosition, 4}, {"citadel", "Citadel", GoalType::Kills, 4},
};

constexpr int kDifficulties = 6;  // 0 for a new player to 5, the hardest tuned

World::Options MissionOptions(const char* scene) {
    World::Options o;
    o.installSystems = true;
    o.registerTypes = &RegisterGameTypes;
    o.loadScene = scene;
    o.seed = 5;
    return o;
}

class MissionScene : public ::testing::TestWithParam<Mission> {};

TEST_P(MissionScene, LoadsCleanWithEverythingAMissionNeedsAndGetsGoing) {
    const Mission& m = GetParam();
    World world(MissionOptions(m.scene));
    ASSERT_EQ(world.GetScene().Name(), m.scene);
    world.Step(2);

    ASSERT_EQ(FindAll<GoalBase>().size(), 1u);
    GoalBase* goal = GoalBase::Instance.Get();
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->GetGoalType(), m.goal);
    EXPECT_GT(goal->TargetValue(), 0);

    const std::vector<ZombieFarm*> farms = FindAll<ZombieFarm>();
    ASSERT_EQ(farms.size(), 1u);
    const ZombieFarm& farm = *farms[0];
    EXPECT_EQ(farm.zombieLibraries.size(), size_t(kDifficulties));
    EXPECT_EQ(farm.spawnParametersPerDifficulty.size(), size_t(kDifficulties));
    if (farm.waveMode == ZombieFarm::WaveMode::Waves) {
        EXPECT_EQ(farm.waveParametersPerDifficulty.size(), size_t(kDifficulties));
    }
    for (const ZombieLibrary* library : farm.zombieLibraries) {
        ASSERT_NE(library, nullptr);
        EXPECT_FALSE(library->zombieTemplates.empty());
        // The prewarm draws only kinds that may already be walking.
        bool prewarmable = false;
        for (const Template* t : library->zombieTemplates) prewarmable |= t && ZombieLibrary::CanSpawnInPrewarmPhase(*t);
        EXPECT_TRUE(prewarmable);
    }
    EXPECT_FALSE(farm.spawnPoints.empty());
    for (const auto& point : farm.spawnPoints) EXPECT_TRUE(point);
    // Harder is never easier: the spawn step only shortens with the difficulty.
    for (size_t d = 1; d < farm.spawnParametersPerDifficulty.size(); ++d)
        EXPECT_LE(farm.spawnParametersPerDifficulty[d].x, farm.spawnParametersPerDifficulty[d - 1].x) << d;

    ASSERT_EQ(FindAll<PlayerSpawner>().size(), 1u);
    ASSERT_NE(Player::Instance(), nullptr);
    EXPECT_EQ(FindAll<Player>().size(), 1u);
    EXPECT_EQ(FindAll<EndScreen>().size(), 1u);
    EXPECT_NE(Curtain::Instance.Get(), nullptr);
    if (m.goal == GoalType::Escort) {
        EXPECT_GE(float(FindAll<NPC>().size()), goal->TargetValue());
    }

    // Ten seconds in, the dead are on their way and nothing has gone wrong.
    world.Step(600);
    EXPECT_FALSE(FindAll<Enemy>().empty());
    EXPECT_TRUE(world.Log().Errors().empty()) << world.Log().Errors().front();
}

INSTANTIATE_TEST_SUITE_P(EightMissions, MissionScene, ::testing::ValuesIn(kMissions),
                         [](const ::testing::TestParamInfo<Mission>& info) { return std::string(info.param.scene); });

TEST(MissionQuests, PointAtTheMissionsUnlockedInTheOrderOfAFirstSession) {
    World world(MissionOptions("Empty"));
    std::set<GoalType> goals;
    std::set<std::string> kinds, kindsAtFirst;
    int previousLevel = 1;
    for (const Mission& m : kMissions) {
        SCOPED_TRACE(m.quest);
        const Quest* q = Assets::Load<Quest>(std::string("data/quests/") + m.quest);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->missionName, m.scene);
        EXPECT_EQ(q->minLevel, m.minLevel);
        EXPECT_GE(q->minLevel, previousLevel);
        // Every quest can be played once its level is reached.
        EXPECT_LE(q->minLevel, QuestView::TOTAL_QUEST_COUNT);
        previousLevel = q->minLevel;
        goals.insert(m.goal);
    }
    EXPECT_EQ(Assets::Load<Quest>("data/quests/old_farm")->minLevel, 1);
    EXPECT_EQ(goals.size(), 3u);

    for (const Mission& m : kMissions) {
        World mission(MissionOptions(m.scene));
        for (const ZombieFarm* farm : FindAll<ZombieFarm>()) {
            for (const Template* t : farm->zombieLibraries.front()->zombieTemplates) kindsAtFirst.insert(t->Name());
            for (const ZombieLibrary* library : farm->zombieLibraries)
                for (const Template* t : library->zombieTemplates) kinds.insert(t->Name());
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"walker", "runner", "helmeted", "armoured", "shield_bearer"}));
    // A new player meets only the dead that arrows can put down.
    EXPECT_EQ(kindsAtFirst, (std::set<std::string>{"walker", "runner", "helmeted", "armoured"}));
}

}  // namespace
}  // namespace bf::test
